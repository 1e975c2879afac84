/*
 * Parses a Windows environment block into a list of names and values, edits that list and writes
 * it back as a new block. A character count runs beside the list: loading, deleting, detaching and
 * attaching values adjust it, and GetBlock allocates by it without measuring again. One shared
 * list mirrors the process's own environment, and a deletion there reaches the process too. A
 * separate function changes one privilege of the process token.
 */
#include "support/Environ.h"

#include <algorithm>
#include <new>

#include "support/Error.h"
#include "support/Handles.h"
#include "support/TextCase.h"

namespace sweepora {

TEnvironment::TEnvironment(const wchar_t* block) { SetBlock(block); }

void TEnvironment::Assign(const TEnvironment& other) {
    // Self-assignment leaves before the modified mark is set, since nothing changes.
    if (&other == this) return;
    entries_ = other.entries_;
    blockSize_ = other.blockSize_;
    modified_ = true;
}

void TEnvironment::SetBlock(const wchar_t* block) {
    entries_.clear();
    blockSize_ = 1;
    if (!block) return;
    // Each step passes one text and its zero; an empty text ends the block. The texts "A=1" and
    // "B" give a size of 1 + 4 + 3 = 8, because GetBlock writes B back as "B=" and a zero.
    for (const wchar_t* text = block; *text; text += wcslen(text) + 1) {
        std::wstring_view entry(text);
        size_t equals = entry.find(L'=');
        Entry variable{std::wstring(entry.substr(0, equals)),
                       equals == std::wstring_view::npos ? std::wstring() : std::wstring(entry.substr(equals + 1))};
        if (variable.name.empty()) continue;  // "=C:=C:\..." and the like: per-drive current folders
        blockSize_ += SizeOf(variable);
        entries_.push_back(std::move(variable));
    }
}

wchar_t* TEnvironment::GetBlock() const {
    auto* block = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, blockSize_ * sizeof(wchar_t)));
    if (!block) throw std::bad_alloc();
    wchar_t* at = block;
    for (const Entry& entry : entries_) {
        at = std::copy(entry.name.begin(), entry.name.end(), at);
        *at++ = L'=';
        if (entry.value) at = std::copy(entry.value->begin(), entry.value->end(), at);
        *at++ = L'\0';
    }
    *at = L'\0';
    return block;
}

void TEnvironment::FreeValues() {
    // The size follows, so that a block built afterwards is still exactly BlockSize characters.
    for (Entry& entry : entries_) {
        if (entry.value) blockSize_ -= static_cast<int>(entry.value->size());
        entry.value.reset();
    }
}

void TEnvironment::DeleteAt(int position) {
    if (position < 0 || position >= Count()) return;
    const Entry& entry = entries_[position];
    // Both this call and SizeOf need entry, a reference into the list, so they come before the
    // erase that ends it.
    if (this == &ProcessEnvironment()) SetEnvironmentVariableW(entry.name.c_str(), nullptr);
    blockSize_ -= SizeOf(entry);
    entries_.erase(entries_.begin() + position);
    modified_ = true;
}

std::wstring TEnvironment::Values(const std::wstring& name) const {
    std::wstring wanted = UpperCaseText(name);
    for (const Entry& entry : entries_)
        if (UpperCaseText(entry.name) == wanted) return entry.value.value_or(std::wstring());
    return {};
}

std::wstring TEnvironment::ValueAt(int position) const { return entries_.at(position).value.value_or(std::wstring()); }

void TEnvironment::SetValueAt(int position, const std::wstring& value) {
    Entry& entry = entries_.at(position);
    // Compared while the old value is still there. Attaching a value to a detached name does not
    // set the mark.
    if (entry.value && *entry.value != value) modified_ = true;
    // The size follows the new value: a block is never written past what BlockSize asked for.
    blockSize_ += static_cast<int>(value.size()) - static_cast<int>(entry.value ? entry.value->size() : 0);
    entry.value = value;
}

TEnvironment& ProcessEnvironment() {
    struct Snapshot : TEnvironment {
        Snapshot() {
            // SetBlock copies the texts, so the system's block can be freed at once. Without a
            // block the list stays empty.
            if (LPWCH block = GetEnvironmentStringsW()) {
                SetBlock(block);
                FreeEnvironmentStringsW(block);
            }
        }
    };
    static Snapshot environment;
    return environment;
}

DWORD SetTokenPrivilege(const std::wstring& privilege, DWORD attributes) {
    UniqueKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return 0;
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = attributes;
    if (!LookupPrivilegeValueW(nullptr, privilege.c_str(), &wanted.Privileges[0].Luid))
        throw AppError(SystemErrorText(GetLastError()));
    TOKEN_PRIVILEGES previous{};
    DWORD size = sizeof(previous);
    if (!AdjustTokenPrivileges(token.get(), FALSE, &wanted, sizeof(previous), &previous, &size))
        throw AppError(SystemErrorText(GetLastError()));
    // The previous state lists only privileges the call changed; a count of 0 means it changed
    // none.
    return previous.PrivilegeCount > 0 ? previous.Privileges[0].Attributes : attributes;
}

}  // namespace sweepora

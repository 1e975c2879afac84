#include "rules/RuleDetection.h"

#include <windows.h>

#include <cstdint>
#include <iterator>

#include "engine/ChromiumProfiles.h"
#include "engine/Dustvane.h"
#include "support/Handles.h"

namespace sweepora::rules {

namespace {

// Asked about this many names, a key counts its subkeys; once asked about as many names as it holds, it
// lists them, and names it lacks are settled without a call.
constexpr DWORD kAskedBeforeCounting = 8;

WindowsVersion KernelVersion() {
    // GetVersionEx answers what the program's manifest allows it to know; the kernel answers the truth.
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
        if (auto call = reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))))
            if (call(&info) == 0)
                return {static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                        static_cast<int>(info.dwBuildNumber)};
    return {};
}

// The pattern as the file writes it.
std::wstring PathText(const RulePath& path) {
    std::wstring text = path.variable.empty() ? path.drive : L"%" + std::wstring(path.variable) + L"%";
    for (const auto& part : path.parts.Names()) text += L"\\" + part;
    return text;
}

DetectionAnswer SpentAnswer() {
    return {false, L"Not detected: detecting the rules took longer than " + std::to_wstring(kDetectionSeconds) +
                       L" seconds, and this entry was not looked for."};
}

// 10000 as "10,000".
std::wstring GroupedNumber(int number) {
    std::wstring digits = std::to_wstring(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), L",");
    return digits;
}

}  // namespace

HKEY RootKeyOf(const std::wstring& root) {
    if (root == L"HKCU") return HKEY_CURRENT_USER;
    if (root == L"HKLM") return HKEY_LOCAL_MACHINE;
    if (root == L"HKU") return HKEY_USERS;
    if (root == L"HKCR") return HKEY_CLASSES_ROOT;
    if (root == L"HKCC") return HKEY_CURRENT_CONFIG;
    return nullptr;
}

DetectionContext ThisComputer() {
    return {KernelVersion(), [](const std::wstring& name) {
                if (name == L"DET_CHROME") return !FindChromiumProfiles(ChromiumBrowsers()[0]).empty();
                if (name == L"DET_MOZILLA") return !TDustvane::FindFirefoxProfiles().empty();
                return false;
            }};
}

TimedDetectionBudget::TimedDetectionBudget() : deadline_(GetTickCount64() + kDetectionSeconds * 1000) {}

bool TimedDetectionBudget::Spent() { return GetTickCount64() >= deadline_; }

Detection::Detection(DetectionContext context)
    : context_(std::move(context)),
      budget_(context_.budget ? context_.budget() : std::make_unique<TimedDetectionBudget>()) {}

Detection::~Detection() = default;

DetectionAnswer Detection::Detect(const RuleEntry& entry) {
    if (entry.DetectsNothing()) return {true};
    // DetectOS narrows: outside its range no other detect line counts.
    if (entry.detectOs && !entry.detectOs->Holds(context_.windows)) return {false};
    if (entry.detectKeys.empty() && entry.detectFiles.empty() && entry.specialDetects.empty()) return {true};
    if (BudgetSpent()) return SpentAnswer();
    for (const auto& key : entry.detectKeys)
        if (KeyIsThere(key)) return {true};
    std::wstring tooMany;
    for (const auto& path : entry.detectFiles) {
        const std::wstring text = PathText(path);
        const Found found = FileIsThere(path, text);
        if (found == Found::Yes) return {true};
        if (BudgetSpent()) return SpentAnswer();
        if (found == Found::TooManyFolders && tooMany.empty())
            tooMany = L"Not detected: DetectFile \"" + text + L"\" looks into more than " +
                      GroupedNumber(context_.mostFoldersOfAPattern) + L" folders.";
    }
    for (const auto& name : entry.specialDetects) {
        auto known = special_.find(name);
        if (known == special_.end()) known = special_.emplace(name, context_.special && context_.special(name)).first;
        if (known->second) return {true};
    }
    return {false, tooMany};
}

Detection::Found Detection::FileIsThere(const RulePath& path, const std::wstring& text) {
    if (auto known = patterns_.find(text); known != patterns_.end()) return known->second;
    int folders = 0;
    bool tooMany = false;
    const bool found = folders_.Exists(path, listings_, [&] {
        if (BudgetSpent()) return false;
        tooMany = ++folders > context_.mostFoldersOfAPattern;
        return !tooMany;
    });
    if (spent_) return Found::No;  // not looked for in full: not remembered
    return patterns_.emplace(text, found ? Found::Yes : tooMany ? Found::TooManyFolders : Found::No).first->second;
}

bool Detection::KeyIsThere(const RuleRegistryKey& key) {
    HKEY root = RootKeyOf(key.root);
    if (!root) return false;
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)})
        if (Opened(root, view, key.path).handle) return true;
    return false;
}

const Detection::OpenedKey& Detection::Opened(HKEY root, REGSAM view, const std::wstring& path) {
    const std::wstring id = std::to_wstring(reinterpret_cast<uintptr_t>(root)) + L"|" + std::to_wstring(view) + L"|" + path;
    if (auto known = keys_.find(id); known != keys_.end()) return known->second;
    OpenedKey opened;
    const size_t slash = path.rfind(L'\\');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (path.empty()) {
        opened.status = RegOpenKeyExW(root, L"", 0, KEY_READ | view, opened.handle.put());
    } else if (slash == std::wstring::npos) {
        const std::wstring rootId = std::to_wstring(reinterpret_cast<uintptr_t>(root)) + L"|" + std::to_wstring(view);
        if (MayHold(root, rootId, name)) opened.status = RegOpenKeyExW(root, name.c_str(), 0, KEY_READ | view, opened.handle.put());
    } else {
        const std::wstring parentPath = path.substr(0, slash);
        const OpenedKey& parent = Opened(root, view, parentPath);
        if (parent.handle) {
            // Opened from its parent in the same view, as the system walks the full path itself.
            const std::wstring parentId = id.substr(0, id.size() - name.size() - 1);
            if (MayHold(parent.handle.get(), parentId, name))
                opened.status = RegOpenKeyExW(parent.handle.get(), name.c_str(), 0, KEY_READ | view, opened.handle.put());
        } else if (parent.status == ERROR_ACCESS_DENIED) {
            // A parent that may not be read may still hold a key that may.
            opened.status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, opened.handle.put());
        }
    }
    return keys_.emplace(id, std::move(opened)).first->second;
}

bool Detection::MayHold(HKEY parent, const std::wstring& parentId, const std::wstring& name) {
    Subkeys& subkeys = subkeys_[parentId];
    if (!subkeys.listed && ++subkeys.asked >= kAskedBeforeCounting) {
        if (!subkeys.count &&
            RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subkeys.count, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            subkeys.count = MAXDWORD;
        if (subkeys.asked >= subkeys.count) {
            wchar_t found[256];
            LONG status = ERROR_SUCCESS;
            for (DWORD at = 0; status == ERROR_SUCCESS; ++at) {
                DWORD length = static_cast<DWORD>(std::size(found));
                status = RegEnumKeyExW(parent, at, found, &length, nullptr, nullptr, nullptr, nullptr);
                if (status != ERROR_SUCCESS) break;
                std::wstring_view listed(found, length);
                subkeys.otherThanAscii |= !IsAsciiOnly(listed);
                subkeys.names.insert(AsciiFolded(listed));
            }
            if (status == ERROR_NO_MORE_ITEMS)
                subkeys.listed = true;
            else
                subkeys.count = MAXDWORD, subkeys.names.clear();  // not listed whole: every name is asked for
        }
    }
    if (!subkeys.listed || !IsAsciiOnly(name)) return true;
    return subkeys.names.contains(AsciiFolded(name)) || subkeys.otherThanAscii;
}

}  // namespace sweepora::rules

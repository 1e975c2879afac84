#include "common/Snapshot.h"

#include "common/Sandbox.h"
#include "support/Handles.h"
#include "support/Registry.h"

namespace sweepora::test {

namespace {

void AddFolder(const std::wstring& root, const std::wstring& relative, Snapshot& snapshot) {
    std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!find) return;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            snapshot[L"D " + path] = {};
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) AddFolder(root, path, snapshot);
        } else {
            snapshot[L"F " + path] = ReadFileBytes(root + L"\\" + path);
        }
    } while (FindNextFileW(find.get(), &entry));
}

void AddKey(HKEY root, const std::wstring& key, Snapshot& snapshot) {
    UniqueRegKey open;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, open.put()) != ERROR_SUCCESS) return;
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
        if (RegEnumValueW(open.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS)
            break;
        std::string content = std::to_string(type) + ":";
        content.append(reinterpret_cast<const char*>(data.data()), size);
        snapshot[L"V " + key + L"|" + std::wstring(name.data(), nameLength)] = content;
    }
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(open.get(), index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        std::wstring childName(name.data(), nameLength);
        std::wstring child = key.empty() ? childName : key + L"\\" + childName;
        snapshot[L"K " + child] = {};
        AddKey(root, child, snapshot);
    }
}

}  // namespace

Snapshot SnapshotFolder(const std::wstring& folder) {
    Snapshot snapshot;
    AddFolder(folder, L"", snapshot);
    return snapshot;
}

Snapshot SnapshotKey(HKEY root, const std::wstring& key) {
    Snapshot snapshot;
    AddKey(root, key, snapshot);
    return snapshot;
}

void Merge(Snapshot& into, const Snapshot& from) { into.insert(from.begin(), from.end()); }

SnapshotDifference Compare(const Snapshot& before, const Snapshot& after) {
    SnapshotDifference difference;
    for (const auto& [name, content] : before) {
        auto found = after.find(name);
        if (found == after.end())
            difference.removed.push_back(name);
        else if (found->second != content)
            difference.changed.push_back(name);
    }
    for (const auto& [name, content] : after)
        if (!before.count(name)) difference.added.push_back(name);
    return difference;
}

std::wstring KeyEntry(const std::wstring& key) { return L"K " + key; }

std::wstring ValueEntry(const std::wstring& key, const std::wstring& name) { return L"V " + key + L"|" + name; }

void SeedValues(const std::wstring& key, std::initializer_list<const wchar_t*> names) {
    TRegistry registry;
    registry.OpenKey(key, true);
    for (const wchar_t* name : names) registry.WriteString(name, key + L" " + name);
}

}  // namespace sweepora::test

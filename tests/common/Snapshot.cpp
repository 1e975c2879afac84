/*
 * Turns a folder tree or a registry key into a flat map from entry name to content, so that a test
 * can take one before and one after an action and have Compare list what was added, removed or
 * changed. AddFolder and AddKey walk recursively and fill the same kind of map, so Merge can join
 * their results. The first letter of a name tells the kind: D and F for folders and files, K and V
 * for keys and values.
 */
#include "common/Snapshot.h"

#include "common/Sandbox.h"
#include "support/Handles.h"
#include "support/Registry.h"

namespace sweepora::test {

namespace {

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// Attributes, size and the times that change when an entry is made or written (not when it is read).
std::string EntryFacts(const WIN32_FIND_DATAW& entry) {
    // The leading bar parts these facts from the file's bytes, which AddFolder puts in front.
    std::string facts(1, '|');
    facts += std::to_string(entry.dwFileAttributes);
    facts += '|';
    // The cast comes before the shift because a DWORD has only 32 bits: high 1 and low 5 give
    // 4294967301.
    facts += std::to_string((static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
    facts += '|';
    facts += Bytes(&entry.ftCreationTime, sizeof(FILETIME));
    facts += Bytes(&entry.ftLastWriteTime, sizeof(FILETIME));
    return facts;
}

// The key's last-write time, owner and access list.
std::string KeyFacts(HKEY key) {
    FILETIME written{};
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &written);
    std::string facts = Bytes(&written, sizeof(written));
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    // Without a buffer this call only reports the size needed; the second one fetches the
    // descriptor.
    RegGetKeySecurity(key, wanted, nullptr, &size);
    std::vector<BYTE> security(size);
    if (size && RegGetKeySecurity(key, wanted, security.data(), &size) == ERROR_SUCCESS)
        facts += Bytes(security.data(), size);
    return facts;
}

// Entry names are relative to root, so trees under different roots can be compared: "b\c.txt"
// below either root becomes "F b\c.txt".
void AddFolder(const std::wstring& root, const std::wstring& relative, Snapshot& snapshot, SnapshotDetail detail) {
    std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    // A folder that is missing or cannot be listed adds nothing and so looks like an empty one.
    if (!find) return;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        std::string facts = detail == SnapshotDetail::Everything ? EntryFacts(entry) : std::string();
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder's last-write time changes when an entry in it comes or goes, which its entries show.
            if (!facts.empty()) facts = std::to_string(entry.dwFileAttributes);
            snapshot[L"D " + path] = facts;
            // A link is recorded but not entered, as it could lead out of the tree or back into it
            // without end.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) AddFolder(root, path, snapshot, detail);
        } else {
            snapshot[L"F " + path] = ReadFileBytes(root + L"\\" + path) + facts;
        }
    } while (FindNextFileW(find.get(), &entry));
}

void AddKey(HKEY root, const std::wstring& key, Snapshot& snapshot, SnapshotDetail detail) {
    UniqueRegKey open;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, open.put()) != ERROR_SUCCESS) return;
    if (detail == SnapshotDetail::Everything) snapshot[L"K " + key] = KeyFacts(open.get());
    // The longest value name is 16383 characters, plus the terminator.
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD index = 0;; ++index) {
        // The calls overwrite the lengths with what they returned, so both are set to the full
        // buffer sizes again on each pass.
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
        // Added before the recursion, so a subkey that cannot be opened still shows. With
        // Everything, AddKey then replaces the empty text with the key's facts.
        snapshot.emplace(L"K " + child, std::string());
        AddKey(root, child, snapshot, detail);
    }
}

}  // namespace

Snapshot SnapshotFolder(const std::wstring& folder, SnapshotDetail detail) {
    Snapshot snapshot;
    AddFolder(folder, L"", snapshot, detail);
    return snapshot;
}

Snapshot SnapshotKey(HKEY root, const std::wstring& key, SnapshotDetail detail) {
    Snapshot snapshot;
    AddKey(root, key, snapshot, detail);
    // The key itself is no entry of its own, as it is not in a plain snapshot.
    snapshot.erase(L"K " + key);
    return snapshot;
}

// On a name both hold, the entry already in into stays.
void Merge(Snapshot& into, const Snapshot& from) { into.insert(from.begin(), from.end()); }

// An entry that turns from file to folder changes its letter, so it counts as one removed and one
// added, not as changed.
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

// KeyEntry and ValueEntry have to build names exactly as AddKey does, or lookups in a snapshot
// miss.
std::wstring KeyEntry(const std::wstring& key) { return L"K " + key; }

// The bar stays for a key's unnamed default value: key "A\B" gives "V A\B|".
std::wstring ValueEntry(const std::wstring& key, const std::wstring& name) { return L"V " + key + L"|" + name; }

void SeedValues(const std::wstring& key, std::initializer_list<const wchar_t*> names) {
    TRegistry registry;
    registry.OpenKey(key, true);
    // Each value's text differs by key and name: "x" under "A\B" holds "A\B x".
    for (const wchar_t* name : names) registry.WriteString(name, key + L" " + name);
}

}  // namespace sweepora::test

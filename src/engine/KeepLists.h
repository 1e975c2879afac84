#pragma once
// The stored keep lists, read by the cleaners and edited by the Keep Items window: one key per list below
// HKEY_CURRENT_USER "Software\Sweepora\KeepList", one empty string value per kept item, named by the item.
#include <string>
#include <vector>

namespace sweepora {

// The program's own key, and the keep lists' key below it.
inline constexpr wchar_t kSettingsRoot[] = L"Software\\Sweepora";
inline constexpr wchar_t kKeepListRoot[] = L"Software\\Sweepora\\KeepList";

inline std::wstring KeepListKeyPath(const std::wstring& listName) {
    return std::wstring(kKeepListRoot) + L"\\" + listName;
}

// A stored keep list as read: the items in the registry's order, and whether they are all of it.
struct StoredKeepList {
    std::vector<std::wstring> items;
    bool complete = false;  // false when a registry error cut the reading short
};

// The stored items, read with read access only; the key (and its parent) are created when missing, unless
// createMissing is false. A missing list is empty and whole. A list that is there but cannot be opened for
// reading, or a registry error, ends the reading quietly with what was read so far, marked incomplete.
StoredKeepList ReadStoredKeepList(const std::wstring& listName, bool createMissing = true);

// The items only, whether or not they are all of the list (the cleaners read it whole or not at all).
inline std::vector<std::wstring> ReadKeepList(const std::wstring& listName, bool createMissing = true) {
    return ReadStoredKeepList(listName, createMissing).items;
}

}  // namespace sweepora

#pragma once
// The stored keep lists as the keep-list editor reads and writes them: one key per list below
// "Software\Sweepora\KeepList", one empty string value per kept item, named by the item.
#include <functional>
#include <string>
#include <vector>

namespace sweepora {

inline const wchar_t* const kKeepListKey = L"Software\\Sweepora\\KeepList";

inline std::wstring KeepListKeyPath(const std::wstring& listName) { return std::wstring(kKeepListKey) + L"\\" + listName; }

// A stored keep list as read: the items in the registry's order, and whether they are all of it.
struct StoredKeepList {
    std::vector<std::wstring> items;
    bool complete = false;  // false when a registry error cut the reading short
};

// The stored items; the key (and its parent) are created when missing. A registry error ends the reading
// quietly with what was read so far, marked incomplete.
StoredKeepList ReadKeepList(const std::wstring& listName);

// Deletes one value of a key below HKEY_CURRENT_USER (the engine's primitive, with its log switched off).
using DeleteValueFunction = std::function<void(const std::wstring& keyPath, const std::wstring& valueName)>;

// Replaces the stored list with items. The new items are written first and only then are the values no
// longer listed deleted, so an interrupted save never leaves the key without the items the user kept.
// Names are compared without regard to letter case, as the registry compares them. Raises an AppError when
// the key cannot be opened or an item cannot be written.
void WriteKeepList(const std::wstring& listName, const std::vector<std::wstring>& items,
                   const DeleteValueFunction& deleteValue);

// True when items hold text in any letter case.
bool IsKept(const std::vector<std::wstring>& items, const std::wstring& text);

}  // namespace sweepora

#pragma once
// Writing the stored keep lists (engine/KeepLists.h) as the keep-list editor does.
#include <functional>
#include <string>
#include <vector>

#include "engine/KeepLists.h"

namespace sweepora {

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

/*
 * Makes the value names under one registry key match a list of texts: items are written as names
 * with empty data, and names outside the list are gathered, then removed through the caller's
 * function.
 */
#include "keeper/KeepListStore.h"

#include <algorithm>

#include "support/Error.h"
#include "support/Registry.h"
#include "support/TextCase.h"

namespace sweepora {

void WriteKeepList(const std::wstring& listName, const std::vector<std::wstring>& items,
                   const DeleteValueFunction& deleteValue) {
    const std::wstring path = KeepListKeyPath(listName);
    std::vector<std::wstring> stale;
    {
        TRegistry registry(HKEY_CURRENT_USER);
        if (!registry.OpenKey(path, true)) throw AppError(L"Failed to open the registry key " + path);
        for (const std::wstring& item : items) registry.WriteString(item, L"");
        // With B.com in items and a.com and b.com stored, only a.com goes stale; empty items make
        // every name stale.
        for (const std::wstring& name : registry.GetValueNames())
            if (!IsKept(items, name)) stale.push_back(name);
    }
    // Runs after the block, when the registry object that held the key is already destroyed.
    for (const std::wstring& name : stale) deleteValue(path, name);
}

bool IsKept(const std::vector<std::wstring>& items, const std::wstring& text) {
    return std::any_of(items.begin(), items.end(), [&](const std::wstring& item) { return SameText(item, text); });
}

}  // namespace sweepora

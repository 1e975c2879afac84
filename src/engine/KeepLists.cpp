#include "engine/KeepLists.h"

#include "support/Registry.h"

namespace sweepora {

StoredKeepList ReadStoredKeepList(const std::wstring& listName, bool createMissing) {
    StoredKeepList list;
    try {
        TRegistry registry(HKEY_CURRENT_USER);
        if (createMissing) {
            if (!registry.OpenKey(kKeepListRoot, true)) return list;
            registry.CloseKey();
        }
        const std::wstring path = KeepListKeyPath(listName);
        if (!(createMissing ? registry.OpenKey(path, true) : registry.OpenKeyReadOnly(path))) return list;
        list.items = registry.GetValueNames();
        // The listing stops quietly at an error: it is whole only when it holds as many names as the key.
        DWORD values = 0;
        list.complete = RegQueryInfoKeyW(registry.CurrentKey(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                        values == list.items.size();
    } catch (const std::exception&) {
        list.complete = false;
    }
    return list;
}

}  // namespace sweepora

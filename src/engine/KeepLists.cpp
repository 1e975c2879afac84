#include "engine/KeepLists.h"

#include "support/Handles.h"
#include "support/Registry.h"

namespace sweepora {

StoredKeepList ReadStoredKeepList(const std::wstring& listName, bool createMissing) {
    StoredKeepList list;
    try {
        const std::wstring path = KeepListKeyPath(listName);
        if (createMissing) {
            // Made for the editor to fill; a list that cannot be made is read (or found missing) all the same.
            UniqueRegKey made;
            RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                            made.put(), nullptr);
        }
        // Read access only: a list the user may read but not change is still the whole list.
        TRegistry registry(HKEY_CURRENT_USER);
        if (!registry.OpenKeyReadOnly(path)) {
            // A list that is not there keeps nothing; one that is there but cannot be read is unknown.
            UniqueRegKey probe;
            list.complete = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, probe.put()) ==
                            ERROR_FILE_NOT_FOUND;
            return list;
        }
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

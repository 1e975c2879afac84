#include "engine/KeepLists.h"

#include "support/Registry.h"

namespace sweepora {

std::vector<std::wstring> ReadKeepList(const std::wstring& listName) {
    try {
        TRegistry registry(HKEY_CURRENT_USER);
        if (!registry.OpenKey(kKeepListRoot, true)) return {};
        registry.CloseKey();
        if (!registry.OpenKey(KeepListKeyPath(listName), true)) return {};
        return registry.GetValueNames();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace sweepora

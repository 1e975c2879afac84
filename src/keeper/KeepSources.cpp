#include "keeper/KeepSources.h"

#include <windows.h>

#include "engine/Dustvane.h"
#include "engine/FirefoxCookieFile.h"
#include "support/FileContents.h"
#include "support/Registry.h"

namespace sweepora {

SortedTextList FirefoxCookieDomains(const std::vector<std::wstring>& profileFolders) {
    SortedTextList domains;
    for (const std::wstring& folder : profileFolders) {
        std::string bytes;
        try {
            bytes = ReadWholeFile(folder + L"\\cookies.txt");
        } catch (const std::exception&) {
            continue;  // missing, or held by a running browser: that profile offers nothing now
        }
        CollectCookieDomains(bytes, domains);
    }
    return domains;
}

std::vector<std::wstring> TypedUrls() {
    std::vector<std::wstring> urls;
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(L"Software\\Microsoft\\Internet Explorer\\TypedURLs", true)) return urls;
    for (const std::wstring& name : registry.GetValueNames()) {
        std::wstring url;
        if (!QueryStringValue(registry.CurrentKey(), name, url)) continue;
        url = WithoutTrailingSlash(std::move(url));
        if (!url.empty()) CharLowerBuffW(url.data(), static_cast<DWORD>(url.size()));
        urls.push_back(std::move(url));
    }
    return urls;
}

std::wstring IECookieItem(const std::wstring& sourceUrlName) {
    size_t at = sourceUrlName.find(L'@');
    return WithoutTrailingSlash(at == std::wstring::npos ? sourceUrlName : sourceUrlName.substr(at + 1));
}

}  // namespace sweepora

#pragma once
// What the keep-list editor offers on its left side: the items of each source found on this computer now.
#include <string>
#include <vector>

#include "support/TextCase.h"

namespace sweepora {

// The distinct cookie domains of the given Firefox profile folders: the first fields of cookies.txt and the
// hosts of cookies.sqlite, sorted, letter case ignored. A profile without a readable cookie store adds
// nothing.
SortedTextList FirefoxCookieDomains(const std::vector<std::wstring>& profileFolders);

// The distinct cookie hosts of the given Chromium-family profile folders ("Network\Cookies" and the older
// "Cookies"), sorted, letter case ignored; databases that cannot be read now add nothing.
SortedTextList ChromiumCookieDomains(const std::vector<std::wstring>& profileFolders);

// The addresses typed into Internet Explorer's address bar, each lower-cased and without one trailing "/",
// in the registry's order. The TypedURLs key is created empty when missing; values that are not strings
// are passed over.
std::vector<std::wstring> TypedUrls();

// The item an Internet Explorer cookie entry stands for: its source URL after the first "@" (the whole
// URL without one), without one trailing "/".
std::wstring IECookieItem(const std::wstring& sourceUrlName);

}  // namespace sweepora

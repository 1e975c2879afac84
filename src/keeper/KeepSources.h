#pragma once
// What the keep-list editor offers on its left side: the items of each source found on this computer now.
#include <string>
#include <vector>

#include "support/TextCase.h"

namespace sweepora {

// The distinct cookie domains (first fields) of the cookies.txt files of the given profile folders, sorted,
// letter case ignored. A profile without a readable cookie file adds nothing.
SortedTextList FirefoxCookieDomains(const std::vector<std::wstring>& profileFolders);

// The addresses typed into Internet Explorer's address bar, each lower-cased and without one trailing "/",
// in the registry's order. The TypedURLs key is created empty when missing; values that are not strings
// are passed over.
std::vector<std::wstring> TypedUrls();

// The item an Internet Explorer cookie entry stands for: its source URL after the first "@" (the whole
// URL without one), without one trailing "/".
std::wstring IECookieItem(const std::wstring& sourceUrlName);

}  // namespace sweepora

#pragma once
// The vendor's web address is a build setting; only the page paths are fixed.
#include <string>

namespace sweepora {

inline std::wstring WebAddress() { return SWEEPORA_WEB_ADDRESS; }
// A page of the vendor's site: "http://" + the address + "/" + path.
inline std::wstring WebPage(const std::wstring& path = {}) { return L"http://" + WebAddress() + L"/" + path; }

}  // namespace sweepora

#pragma once
// The vendor's web address is a build setting; only the page paths are fixed.
#include <string>

namespace sweepora {

inline std::wstring WebAddress() { return SWEEPORA_WEB_ADDRESS; }
// A page of the vendor's site: "http://" + the address + "/" + path.
inline std::wstring WebPage(const std::wstring& path = {}) { return L"http://" + WebAddress() + L"/" + path; }

// A text as a query value: its UTF-8 bytes, every byte but the unreserved characters (letters, digits,
// "-", ".", "_", "~") written as "%" and two upper-case hex digits.
std::wstring PercentEncoded(const std::wstring& text);

}  // namespace sweepora

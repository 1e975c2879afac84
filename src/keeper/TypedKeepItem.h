#pragma once
// An item the user types into Keep Items, checked against what the cleaners' keep matching understands:
// an item keeps exactly the cookie host or the typed address it names (letter case aside), so only a host
// name or address is taken, never a pattern that would seem to keep more.
#include <string>

namespace sweepora {

enum class KeepItemKind {
    CookieHost,  // a cookie's host: "www.example.com", ".example.com" (the domain's cookies), "192.0.2.1"
    WebAddress,  // an address typed into Internet Explorer: "http://www.example.com/page"
};

// The item as the keep list holds it (lower case, blanks around it gone, an address without one
// trailing "/"), or the reason it is refused (item empty then).
struct TypedKeepItem {
    std::wstring item;
    std::wstring refusal;
};

TypedKeepItem CheckTypedKeepItem(KeepItemKind kind, const std::wstring& text);

}  // namespace sweepora

#include "keeper/TypedKeepItem.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "support/TextConvert.h"

namespace sweepora {

namespace {

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetterOrDigit(wchar_t c) { return IsAsciiDigit(c) || (c >= L'a' && c <= L'z'); }
bool IsHexDigit(wchar_t c) { return IsAsciiDigit(c) || (c >= L'a' && c <= L'f'); }

std::wstring AsciiLowerCase(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// Four numbers of 0 to 255 with dots between them.
bool IsIPv4Address(std::wstring_view text) {
    int parts = 0;
    size_t start = 0;
    while (true) {
        size_t end = std::min(text.find(L'.', start), text.size());
        std::wstring_view part = text.substr(start, end - start);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsAsciiDigit)) return false;
        if (std::stoi(std::wstring(part)) > 255) return false;
        ++parts;
        if (end == text.size()) break;
        start = end + 1;
    }
    return parts == 4;
}

// Hexadecimal groups with colons, in brackets as the browsers show it or without.
bool IsIPv6Address(std::wstring_view text) {
    if (text.size() > 2 && text.front() == L'[' && text.back() == L']') text = text.substr(1, text.size() - 2);
    return std::count(text.begin(), text.end(), L':') >= 2 && text.size() <= 45 &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return IsHexDigit(c) || c == L':' || c == L'.'; });
}

// Labels of letters, digits, hyphens and underscores, with dots between them.
bool IsHostName(std::wstring_view text) {
    if (text.empty() || text.size() > 253) return false;
    size_t start = 0;
    while (true) {
        size_t end = std::min(text.find(L'.', start), text.size());
        std::wstring_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == L'-' || label.back() == L'-') return false;
        if (!std::all_of(label.begin(), label.end(),
                         [](wchar_t c) { return IsAsciiLetterOrDigit(c) || c == L'-' || c == L'_'; }))
            return false;
        if (end == text.size()) return true;
        start = end + 1;
    }
}

bool IsHostOrAddress(std::wstring_view host) { return IsIPv4Address(host) || IsIPv6Address(host) || IsHostName(host); }

bool HasWildcard(std::wstring_view text) { return text.find_first_of(L"*?%") != std::wstring_view::npos; }

constexpr wchar_t kWildcards[] =
    L"\"*\", \"?\" and \"%\" are not understood here: an item keeps exactly the host or address it names.";

TypedKeepItem CookieHost(const std::wstring& text) {
    if (HasWildcard(text)) return {{}, kWildcards};
    // A domain's cookies are stored under its name with a leading dot; the host itself, of one server.
    std::wstring_view host = text;
    const bool domain = !host.empty() && host.front() == L'.';
    if (domain) host.remove_prefix(1);
    if (!(domain ? IsHostName(host) && !IsIPv4Address(host) : IsHostOrAddress(host)))
        return {{}, L"\"" + text + L"\" is not a host name (www.example.com, .example.com) or an address "
                                  L"(192.0.2.1)."};
    return {text, {}};
}

TypedKeepItem WebAddress(const std::wstring& text) {
    const std::wstring refused = L"\"" + text + L"\" is not a whole web address, such as http://www.example.com.";
    if (text.find(L'*') != std::wstring::npos) return {{}, kWildcards};
    size_t schemeEnd = text.find(L"://");
    if (schemeEnd == std::wstring::npos) return {{}, refused};
    const std::wstring scheme = text.substr(0, schemeEnd);
    if (scheme != L"http" && scheme != L"https" && scheme != L"ftp") return {{}, refused};
    const size_t hostStart = schemeEnd + 3;
    size_t hostEnd = std::min(text.find_first_of(L"/?#", hostStart), text.size());
    std::wstring_view host = std::wstring_view(text).substr(hostStart, hostEnd - hostStart);
    // A port after the host; an IPv6 address is in brackets there, its colons inside them.
    const size_t hostNameEnd = host.empty() || host.front() != L'[' ? 0 : host.find(L']');
    if (size_t colon = host.find(L':', hostNameEnd == std::wstring_view::npos ? 0 : hostNameEnd);
        colon != std::wstring_view::npos && hostNameEnd != std::wstring_view::npos) {
        std::wstring_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsAsciiDigit)) return {{}, refused};
        host = host.substr(0, colon);
    }
    if (!IsHostOrAddress(host)) return {{}, refused};
    std::wstring item = text;
    if (item.size() > hostStart && item.back() == L'/') item.pop_back();  // as the typed addresses are listed
    return {item, {}};
}

}  // namespace

TypedKeepItem CheckTypedKeepItem(KeepItemKind kind, const std::wstring& text) {
    const std::wstring typed = AsciiLowerCase(TrimText(text));
    if (typed.empty())
        return {{}, kind == KeepItemKind::CookieHost
                        ? L"Type a host name (www.example.com), a domain (.example.com) or an address (192.0.2.1)."
                        : L"Type a whole web address, such as http://www.example.com."};
    if (std::any_of(typed.begin(), typed.end(), [](wchar_t c) { return c <= L' ' || c == 0x7F || c > 0x7E; }))
        return {{}, L"\"" + typed + L"\" holds blanks or characters a host or address does not have."};
    return kind == KeepItemKind::CookieHost ? CookieHost(typed) : WebAddress(typed);
}

}  // namespace sweepora

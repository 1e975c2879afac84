/*
 * Turns text into UTF-8 and copies or escapes it byte by byte, so one character outside ASCII
 * becomes several escapes.
 */
#include "support/WebSite.h"

#include "support/Error.h"

namespace sweepora {

std::wstring PercentEncoded(const std::wstring& text) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    std::wstring encoded;
    for (unsigned char byte : ToUtf8(text)) {
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                          byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            encoded.push_back(static_cast<wchar_t>(byte));
        } else {
            encoded.push_back(L'%');
            // High four bits first, then the low four: a space, 0x20, becomes %20.
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 15]);
        }
    }
    return encoded;
}

}  // namespace sweepora

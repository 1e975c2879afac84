/*
 * Converts text between UTF-16, UTF-8 and the system's code page, and builds the error texts on
 * top of that. An AppError keeps its UTF-16 text and hands a UTF-8 copy to its base class for
 * what(). ErrorText goes the other way: it takes the kept text where there is one and otherwise
 * decodes what().
 */
#include "support/Error.h"

#include <windows.h>

namespace sweepora {

std::string ToUtf8(const std::wstring& text) {
    // Written out rather than left to the system: a lone surrogate (a file name may hold one) becomes
    // U+FFFD, so the result is always valid UTF-8, whatever the system's converter does with it.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A valid pair is joined and its second half skipped by ++i. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

namespace {
std::wstring Widen(unsigned codePage, std::string_view text) {
    if (text.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminator is needed or
    // counted; a length of 0 would be an error, hence the early return for empty text.
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}
}  // namespace

std::wstring FromUtf8(const std::string& text) { return Widen(CP_UTF8, text); }

std::wstring FromAnsi(std::string_view text) { return Widen(CP_ACP, text); }

// The base class is initialised before text_, so ToUtf8 reads text before it is moved away.
AppError::AppError(std::wstring text) : std::runtime_error(ToUtf8(text)), text_(std::move(text)) {}

std::wstring SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores its own buffer's address in buffer, to be released
    // with LocalFree. IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are
    // passed.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length && buffer) {
        text.assign(buffer, length);
        LocalFree(buffer);
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
            text.pop_back();
    }
    if (text.empty()) text = L"System error " + std::to_wstring(code);
    return text;
}

std::wstring ErrorText(const std::exception& error) {
    if (auto app = dynamic_cast<const AppError*>(&error)) return app->Text();
    return FromUtf8(error.what());
}

}  // namespace sweepora

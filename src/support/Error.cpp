#include "support/Error.h"

#include <windows.h>

namespace sweepora {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

namespace {
std::wstring Widen(unsigned codePage, std::string_view text) {
    if (text.empty()) return {};
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}
}  // namespace

std::wstring FromUtf8(const std::string& text) { return Widen(CP_UTF8, text); }

std::wstring FromAnsi(std::string_view text) { return Widen(CP_ACP, text); }

AppError::AppError(std::wstring text) : std::runtime_error(ToUtf8(text)), text_(std::move(text)) {}

std::wstring SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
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

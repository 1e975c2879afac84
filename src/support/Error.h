#pragma once
// The program's error: a text for the user, carried as UTF-16 and readable through what() as UTF-8.
#include <stdexcept>
#include <string>
#include <string_view>

namespace sweepora {

class AppError : public std::runtime_error {
public:
    explicit AppError(std::wstring text);
    const std::wstring& Text() const noexcept { return text_; }

private:
    std::wstring text_;
};

// The text of the calling thread's last Win32 error (FormatMessage), without a trailing line end.
std::wstring SystemErrorText(unsigned long code);

// The user-facing text of any exception: AppError's own text, otherwise what() as UTF-8.
std::wstring ErrorText(const std::exception& error);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
// A single-byte text in the system's code page (cookie files, index.dat records).
std::wstring FromAnsi(std::string_view text);

}  // namespace sweepora

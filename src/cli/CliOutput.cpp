#include "cli/CliOutput.h"

#include "support/Error.h"

namespace sweepora::cli {

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void Write(HANDLE handle, bool console, std::wstring_view text) {
    if (!handle || handle == INVALID_HANDLE_VALUE || text.empty()) return;
    if (console) {
        DWORD written = 0;
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    std::wstring lines;
    lines.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    std::string bytes = ToUtf8(lines);
    for (size_t done = 0; done < bytes.size();) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return;  // a closed pipe: nothing more can be said
        done += written;
    }
}

}  // namespace

void CliOutput::OutLine(std::wstring_view line) {
    Out(std::wstring(line) + L"\n");
}

void CliOutput::ErrLine(std::wstring_view line) {
    EndProgress();
    Err(std::wstring(line) + L"\n");
}

void CliOutput::Progress(std::wstring_view line, bool force) {
    if (!ErrIsConsole()) return;
    ULONGLONG now = GetTickCount64();
    if (!force && progressWidth_ > 0 && now - lastProgress_ < 100) return;
    lastProgress_ = now;
    // One line of the console at most, so that "\r" brings the cursor back to its start.
    std::wstring text(line.substr(0, 78));
    std::wstring shown = L"\r" + text;
    if (text.size() < progressWidth_) shown.append(progressWidth_ - text.size(), L' ');
    progressWidth_ = text.size();
    Err(shown);
}

void CliOutput::EndProgress() {
    if (progressWidth_ == 0) return;
    Err(L"\r" + std::wstring(progressWidth_, L' ') + L"\r");
    progressWidth_ = 0;
}

StdOutput::StdOutput()
    : out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      err_(GetStdHandle(STD_ERROR_HANDLE)),
      outIsConsole_(IsConsole(out_)),
      errIsConsole_(IsConsole(err_)) {}

void StdOutput::Out(std::wstring_view text) { Write(out_, outIsConsole_, text); }

void StdOutput::Err(std::wstring_view text) { Write(err_, errIsConsole_, text); }

}  // namespace sweepora::cli

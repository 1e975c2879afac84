#pragma once
// Where the console program writes: standard output for results, standard error for messages and the
// progress line. Text is handed over as UTF-16 with "\n" line ends; how it reaches the screen, a pipe or a
// file is the output's business. Tests capture it in strings.
#include <windows.h>

#include <string>
#include <string_view>

namespace sweepora::cli {

class CliOutput {
public:
    virtual ~CliOutput() = default;

    virtual void Out(std::wstring_view text) = 0;
    virtual void Err(std::wstring_view text) = 0;
    // True when standard error is a console window: only then is a progress line shown.
    virtual bool ErrIsConsole() const = 0;

    void OutLine(std::wstring_view line);
    void ErrLine(std::wstring_view line);

    // Replaces the progress line on a console (at most every 100 ms unless forced); nothing otherwise.
    void Progress(std::wstring_view line, bool force = false);
    // Clears the progress line, if one is shown.
    void EndProgress();

private:
    size_t progressWidth_ = 0;
    ULONGLONG lastProgress_ = 0;
};

// Takes everything and shows nothing.
class SilentOutput : public CliOutput {
public:
    void Out(std::wstring_view) override {}
    void Err(std::wstring_view) override {}
    bool ErrIsConsole() const override { return false; }
};

// The process's standard handles: a console gets its text through WriteConsoleW, a pipe or a file gets
// UTF-8 bytes with "\r\n" line ends.
class StdOutput : public CliOutput {
public:
    StdOutput();
    void Out(std::wstring_view text) override;
    void Err(std::wstring_view text) override;
    bool ErrIsConsole() const override { return errIsConsole_; }

private:
    HANDLE out_, err_;
    bool outIsConsole_, errIsConsole_;
};

}  // namespace sweepora::cli

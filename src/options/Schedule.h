#pragma once
// What the Options turn into, on behalf of the main window: the autorun entry, the browser-close watch that
// erases when the last window of a watched browser closes, the answer to the end of the Windows session,
// the start of the home page guard, and the task of the erase on a schedule (ScheduledErase.h).
#include <windows.h>

#include <functional>
#include <string>

namespace sweepora {

struct Options;
class THomePageGuard;

inline constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutorunValue[] = L"Sweepora";
inline constexpr UINT kBrowserPollInterval = 2000;

// The parts of the program the schedule reads and starts; none is owned.
struct TScheduleParts {
    const Options* options = nullptr;        // the program's Options
    THomePageGuard* guard = nullptr;
    HWND mainWindow = nullptr;               // where the home page guard reports
    std::function<void()> runEraseList;      // the main window's RunEraseList
    std::function<bool()> eraseRunning;      // the main window's EraseRunning
    std::function<void(bool on)> pollBrowsers;  // switches the main window's poll timer (TimerApp) on or off
};

// The first top-level window of class "IEFrame"; when there is none, the first of class "BrowserFrameClass".
HWND FindIEWindow();
// The first top-level window of class "MozillaUIWindowClass".
HWND FindMozillaWindow();

// The autorun command for a program file: the quoted path of Sweepora.exe in that file's folder (whatever
// the file is called), a space and -hidden.
std::wstring AutorunCommand(const std::wstring& programFile);

class TSchedule {
public:
    explicit TSchedule(TScheduleParts parts);
    TSchedule(const TSchedule&) = delete;
    TSchedule& operator=(const TSchedule&) = delete;

    // Registers, changes or removes the scheduled erase's task for the Options (ScheduledErase.h); tests
    // whose registry is redirected, which the service cannot be reached through, put their own here.
    std::function<void(const Options&)> ApplyScheduledErase;

    // A watched browser window existed at the last poll, and at the poll before.
    bool IEOpen = false, MozillaOpen = false;
    bool IEWasOpen = false, MozillaWasOpen = false;
    // Restarts the browser watch from the browsers open now, writes or removes the autorun value, starts
    // the home page guard when it is checked, and registers, changes or removes the scheduled erase's task
    // (an AppError when that fails, after the rest is done).
    void ApplyOptions();
    // One poll: skipped while an erase runs; one erase run when the last window of a watched browser has
    // closed since the poll before (Mozilla first, at most one run per tick).
    void TimerAppTimer();
    // The session may end: with "Erase when Windows shuts down" checked, the erase run goes to its end
    // first (also when the question arrives during a run). The answer is always 1.
    LRESULT WMQueryEndSession();

private:
    void PollBrowsers();
    TScheduleParts parts_;
};

}  // namespace sweepora

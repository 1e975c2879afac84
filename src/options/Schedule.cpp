#include "options/Schedule.h"

#include "options/HomePageGuard.h"
#include "options/OptionsStorage.h"
#include "options/ScheduledErase.h"
#include "support/FileVersion.h"
#include "support/Paths.h"
#include "support/Registry.h"

namespace sweepora {

HWND FindIEWindow() {
    if (HWND window = FindWindowW(L"IEFrame", nullptr)) return window;
    return FindWindowW(L"BrowserFrameClass", nullptr);
}

HWND FindMozillaWindow() { return FindWindowW(L"MozillaUIWindowClass", nullptr); }

std::wstring AutorunCommand(const std::wstring& programFile) {
    return L"\"" + FolderOf(programFile) + L"Sweepora.exe\" -hidden";
}

TSchedule::TSchedule(TScheduleParts parts)
    : ApplyScheduledErase([](const Options& options) { TScheduledErase::OfThisProgram().Apply(options); }),
      parts_(std::move(parts)) {}

void TSchedule::PollBrowsers() {
    IEOpen = FindIEWindow() != nullptr;
    MozillaOpen = FindMozillaWindow() != nullptr;
}

void TSchedule::ApplyOptions() {
    const Options& options = *parts_.options;
    parts_.pollBrowsers(false);
    // A browser closed while the watch was off does not count as closing now.
    PollBrowsers();
    IEWasOpen = IEOpen;
    MozillaWasOpen = MozillaOpen;
    if (options.eraseOnBrowserClose) parts_.pollBrowsers(true);

    if (options.loadOnWindowsStart) {
        WriteRegString(HKEY_CURRENT_USER, kRunKeyPath, kAutorunValue, AutorunCommand(ProgramFilePath()));
    } else {
        DeleteRegValue(HKEY_CURRENT_USER, kRunKeyPath, kAutorunValue);
    }

    // Unchecking the guard leaves a running watcher alone: its handler then does nothing.
    if (options.protectHomePage) parts_.guard->StartHomeGuard(parts_.mainWindow);

    // Last: a task that cannot be registered is reported after everything else has been applied.
    ApplyScheduledErase(options);
}

void TSchedule::TimerAppTimer() {
    if (parts_.eraseRunning()) return;  // the timer keeps running
    parts_.pollBrowsers(false);
    PollBrowsers();
    if (MozillaWasOpen && !MozillaOpen) {
        parts_.runEraseList();
    } else if (IEWasOpen && !IEOpen) {
        parts_.runEraseList();
    }
    // An error from the run leaves the timer off until the Options are applied again.
    IEWasOpen = IEOpen;
    MozillaWasOpen = MozillaOpen;
    parts_.pollBrowsers(true);
}

LRESULT TSchedule::WMQueryEndSession() {
    if (parts_.options->eraseOnShutdown) parts_.runEraseList();
    return 1;
}

}  // namespace sweepora

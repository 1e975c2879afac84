#pragma once
// The home page guard: a watcher thread waits for changes under Internet Explorer's "Main" key and reports
// each one to the main window with a synchronous message; the main window's handler puts the start page
// entered in the Options back when it was changed, and tells the user in a tray balloon.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "support/Handles.h"

namespace sweepora {

struct Options;

// The report the watcher sends: first parameter the root key, second the address of the key path.
inline constexpr UINT WM_HOMEPAGECHANGED = 0x0BB5;

inline constexpr wchar_t kIEMainKeyPath[] = L"Software\\Microsoft\\Internet Explorer\\Main";
inline constexpr wchar_t kStartPageValue[] = L"Start Page";
inline constexpr wchar_t kHomePageBlockedText[] = L"Changing of Home Page has been blocked!";
inline constexpr unsigned kHomePageBalloonTime = 5000;

// Internet Explorer's start page as it stands; empty when its key or value is missing or not a string.
std::wstring CurrentStartPage();

// A worker thread that waits for the next change of a key or of any key below it and sends
// WM_HOMEPAGECHANGED to TargetWindow, waiting until the window has handled it before it asks for the next
// change (so the handler's own writes do not wake it again). It touches no window and no setting.
// When the key is deleted (and perhaps made anew by another program), the watcher notices at its next
// change request or within RecheckInterval, whichever comes first, and watches the key then at KeyPath,
// reporting once when it does.
class TRegMonitorThread {
public:
    // Created suspended: set the fields, then Start.
    TRegMonitorThread();
    // Terminates the watcher and waits for it.
    ~TRegMonitorThread();
    TRegMonitorThread(const TRegMonitorThread&) = delete;
    TRegMonitorThread& operator=(const TRegMonitorThread&) = delete;

    std::wstring KeyPath;               // relative to RootKey
    HKEY RootKey = HKEY_CURRENT_USER;
    DWORD NotifyFilter = 0;             // kinds of change to report; 0 means 15 (names, attributes, values, security)
    HWND TargetWindow = nullptr;
    // How often, in milliseconds, the watcher looks whether its key is still the live one.
    DWORD RecheckInterval = 1000;

    void Start();
    // Asks the watcher to end and waits until it has. Called on the target window's thread, it lets the
    // reports sent meanwhile be handled, so the two threads never wait for each other.
    void Terminate();
    // True once the watcher has ended (asked to, or because the key could not be opened).
    bool Finished() const;
    // The error that ended the watcher ("Unable to open registry key " + KeyPath); empty otherwise. Only
    // meaningful once Finished.
    const std::wstring& FatalError() const noexcept { return fatalError_; }

private:
    static DWORD WINAPI ThreadProc(void* self) noexcept;
    void Execute();

    UniqueKernelHandle thread_;
    UniqueKernelHandle stopEvent_;
    bool started_ = false;
    std::wstring fatalError_;
};

class THomePageGuard {
public:
    // tell(title, text) tells the user that a change was undone (the main window: a warning balloon).
    using Tell = std::function<void(const std::wstring& title, const std::wstring& text)>;
    THomePageGuard(const Options& options, Tell tell) : options_(options), tell_(std::move(tell)) {}
    ~THomePageGuard() { Terminate(); }
    THomePageGuard(const THomePageGuard&) = delete;
    THomePageGuard& operator=(const THomePageGuard&) = delete;

    // Starts the watcher on HKEY_CURRENT_USER's Internet Explorer "Main" key, reporting to target; does
    // nothing when the key is missing or when a watcher was started before in this run.
    void StartHomeGuard(HWND target);
    // The report's handler: when the start page differs from the Options' home page (letter case and blanks
    // around them ignored) and the guard is checked, writes the home page back and tells the user.
    void WMHomePageChanged();
    // Program end: asks the watcher, when there is one, to end, and waits for it. Reports that arrive
    // meanwhile are not acted upon.
    void Terminate();

    // The watcher started in this run; nullptr before.
    const TRegMonitorThread* Monitor() const noexcept { return monitor_.get(); }

private:
    const Options& options_;
    Tell tell_;
    std::unique_ptr<TRegMonitorThread> monitor_;
    bool terminating_ = false;
};

}  // namespace sweepora

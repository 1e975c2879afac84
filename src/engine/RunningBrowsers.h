#pragma once
// The browsers that are running, and closing them as the user would before an erase: each of their
// top-level windows gets the request a click on its close box sends, then a bounded wait for the process
// to end. A browser that does not end is left running; no process is ever ended by force.
#include <windows.h>

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sweepora {

struct RunningBrowser {
    std::wstring key;   // the first part of its tracks' keys: "chrome", "firefox", "ie", ...
    std::wstring name;  // as the user knows it: "Google Chrome"
    DWORD processId = 0;
    std::vector<HWND> windows;
};

// The running browsers among the given keys (all of them when empty): a top-level window of the browser's
// window class in a process whose program file has the browser's file name. Other programs that use the
// same window class (many are built on Chromium) are not browsers to close.
std::vector<RunningBrowser> FindRunningBrowsers(std::span<const std::wstring> keys = {});

// The browser keys that tracks belong to, by the tracks' keys, each once ("chrome.cookies" gives "chrome").
std::vector<std::wstring> BrowserKeysOf(std::span<const std::wstring_view> trackKeys);

inline constexpr std::chrono::milliseconds kBrowserCloseWait{10000};

// Asks every window of each browser to close, waits up to wait in all for their processes to end
// (reporting work progress meanwhile) and answers the names of those still running.
std::vector<std::wstring> CloseBrowsers(std::span<const RunningBrowser> browsers,
                                        std::chrono::milliseconds wait = kBrowserCloseWait);

}  // namespace sweepora

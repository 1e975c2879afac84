#include "engine/RunningBrowsers.h"

#include <algorithm>
#include <array>

#include "engine/WindowList.h"
#include "support/Handles.h"
#include "support/TextCase.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

struct BrowserKind {
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* windowClass;
    const wchar_t* programFile;
};

constexpr std::array<BrowserKind, 10> kBrowsers{{
    {L"chrome", L"Google Chrome", L"Chrome_WidgetWin_1", L"chrome.exe"},
    {L"edge", L"Microsoft Edge", L"Chrome_WidgetWin_1", L"msedge.exe"},
    {L"brave", L"Brave", L"Chrome_WidgetWin_1", L"brave.exe"},
    {L"opera", L"Opera", L"Chrome_WidgetWin_1", L"opera.exe"},
    {L"opera-gx", L"Opera GX", L"Chrome_WidgetWin_1", L"opera.exe"},
    {L"vivaldi", L"Vivaldi", L"Chrome_WidgetWin_1", L"vivaldi.exe"},
    {L"firefox", L"Firefox", L"MozillaWindowClass", L"firefox.exe"},
    {L"librewolf", L"LibreWolf", L"MozillaWindowClass", L"librewolf.exe"},
    {L"waterfox", L"Waterfox", L"MozillaWindowClass", L"waterfox.exe"},
    {L"ie", L"Internet Explorer", L"IEFrame", L"iexplore.exe"},
}};

// The file name of the process's program; empty when it cannot be asked.
std::wstring ProgramFileOf(DWORD processId) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::wstring path(MAX_PATH, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) return {};
    path.resize(size);
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<RunningBrowser> FindRunningBrowsers(std::span<const std::wstring> keys) {
    std::vector<RunningBrowser> running;
    const TWindowList windows;
    for (int at = 0; at < windows.Count(); ++at) {
        const TWindowObject window = windows.Get(at);
        std::wstring programFile;  // asked once a window's class is a browser's
        for (const BrowserKind& kind : kBrowsers) {
            if (window.ClassName != kind.windowClass) continue;
            if (!keys.empty() && std::find(keys.begin(), keys.end(), kind.key) == keys.end()) continue;
            if (programFile.empty()) programFile = ProgramFileOf(window.ProcessId);
            if (!SameText(programFile, kind.programFile)) continue;
            auto known = std::find_if(running.begin(), running.end(), [&](const RunningBrowser& browser) {
                return browser.processId == window.ProcessId;
            });
            if (known == running.end()) {
                running.push_back({kind.key, kind.name, window.ProcessId, {}});
                known = running.end() - 1;
            }
            known->windows.push_back(window.Handle);
            break;  // one process is one browser (Opera and Opera GX share their program's name)
        }
    }
    return running;
}

std::vector<std::wstring> BrowserKeysOf(std::span<const std::wstring_view> trackKeys) {
    std::vector<std::wstring> keys;
    for (std::wstring_view key : trackKeys) {
        const std::wstring family(key.substr(0, key.find(L'.')));
        const bool browser = std::any_of(kBrowsers.begin(), kBrowsers.end(),
                                         [&](const BrowserKind& kind) { return family == kind.key; });
        if (browser && std::find(keys.begin(), keys.end(), family) == keys.end()) keys.push_back(family);
    }
    return keys;
}

std::vector<std::wstring> CloseBrowsers(std::span<const RunningBrowser> browsers, std::chrono::milliseconds wait) {
    std::vector<UniqueKernelHandle> processes;
    for (const RunningBrowser& browser : browsers) {
        processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, browser.processId));
        // What a click on the window's close box sends; the browser decides, as it does for the user.
        for (HWND window : browser.windows) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::vector<std::wstring> left;
    for (size_t at = 0; at < browsers.size(); ++at) {
        bool ended = !processes[at];  // a process that cannot be opened has ended already
        while (!ended) {
            const auto now = std::chrono::steady_clock::now();
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            ended = WaitForSingleObject(processes[at].get(), static_cast<DWORD>(std::clamp<long long>(remaining, 0, 50))) ==
                    WAIT_OBJECT_0;
            if (ended || remaining <= 0) break;
            ReportWorkProgress();
        }
        if (!ended) left.push_back(browsers[at].name);
    }
    return left;
}

}  // namespace sweepora

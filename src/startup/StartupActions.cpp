#include "startup/StartupActions.h"

#include <algorithm>
#include <vector>

#include "startup/CommandLinePath.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/WebSite.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

constexpr const wchar_t* kRegistryEditorTitle = L"Registry Editor";

std::vector<HWND> RegistryEditorWindows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t title[64];
            if (GetWindowTextW(window, title, 64) > 0 && wcscmp(title, kRegistryEditorTitle) == 0)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

void RunEntryCommand(const std::wstring& path) {
    std::wstring application, commandLine = path;
    if (IsFullPath(path) && IsExistingFile(path)) {
        application = path;
        commandLine = L"\"" + path + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(application.empty() ? nullptr : application.c_str(), commandLine.data(), nullptr, nullptr,
                       FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

bool CloseRegistryEditor(DWORD timeoutMs) {
    std::vector<HWND> windows = RegistryEditorWindows(), asked;
    ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!windows.empty()) {
        // Each window is asked once; one that asks its user first is given the time to get an answer.
        for (HWND window : windows) {
            if (std::find(asked.begin(), asked.end(), window) != asked.end()) continue;
            PostMessageW(window, WM_CLOSE, 0, 0);
            asked.push_back(window);
        }
        if (GetTickCount64() >= end) return false;
        ReportWorkProgress();
        Sleep(10);
        windows = RegistryEditorWindows();
    }
    return true;
}

void PointRegistryEditorAt(const std::wstring& regeditKeyPath) {
    CloseRegistryEditor();
    Sleep(30);
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit", L"LastKey",
                   regeditKeyPath);
}

std::wstring StartupInfoAddress(const std::wstring& commandLine, const std::wstring& caption, bool exact) {
    std::wstring program = KorekcijaPutanje(commandLine);
    std::wstring file = program.substr(FolderOf(program).size());
    return WebPage(std::wstring(L"startup-info.php?") + (exact ? L"ex=1&" : L"") + L"sfile=" + PercentEncoded(file) +
                   L"&sname=" + PercentEncoded(caption));
}

}  // namespace sweepora

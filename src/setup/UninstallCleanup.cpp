#include "setup/UninstallCleanup.h"

#include <vector>

#include "app/MainForm.h"
#include "engine/KeepLists.h"
#include "options/Schedule.h"
#include "options/ScheduledErase.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/TextCase.h"

namespace sweepora {
namespace {

struct RunningCopy {
    HWND mainWindow;
    UniqueKernelHandle process;
};

// The folder in the one form both sides are compared in: with a trailing separator, without the "\\?\"
// prefix that names the same place.
std::wstring ComparableFolder(std::wstring folder) {
    if (folder.starts_with(L"\\\\?\\") && !folder.starts_with(L"\\\\?\\UNC\\")) folder.erase(0, 4);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring ImageFolderOf(HANDLE process) {
    std::vector<wchar_t> path(32768);
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
    return ComparableFolder(FolderOf(std::wstring(path.data(), size)));
}

// The main windows of running copies whose program file lies in folder, each with its process.
std::vector<RunningCopy> FindRunningCopies(const std::wstring& folder) {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t className[64] = {};
            if (GetClassNameW(window, className, 64) && SameText(className, kMainWindowClass))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<RunningCopy> copies;
    for (HWND window : windows) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
        if (process && SameText(ImageFolderOf(process.get()), folder))
            copies.push_back({window, std::move(process)});
    }
    return copies;
}

DWORD Remaining(ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

}  // namespace

bool EndRunningCopies(const std::wstring& installFolder, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    bool allEnded = true;
    for (RunningCopy& copy : FindRunningCopies(ComparableFolder(installFolder))) {
        // The query may first run the erase the user asked for at the end of a session; the program
        // answers when it is done.
        DWORD_PTR mayEnd = FALSE;
        if (SendMessageTimeoutW(copy.mainWindow, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                                Remaining(deadline), &mayEnd) &&
            mayEnd) {
            SendMessageTimeoutW(copy.mainWindow, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                                Remaining(deadline), nullptr);
        }
        if (WaitForSingleObject(copy.process.get(), Remaining(deadline)) != WAIT_OBJECT_0) allEnded = false;
    }
    return allEnded;
}

std::wstring AutorunOf(const std::wstring& installFolder) {
    std::wstring command;
    UniqueRegKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_QUERY_VALUE, run.put()) == ERROR_SUCCESS &&
        QueryStringValue(run.get(), kAutorunValue, command) &&
        SameText(command, AutorunCommand(JoinPath(installFolder, L"Sweepora.exe")))) {
        return command;
    }
    return {};
}

void RestoreAutorun(const std::wstring& command) {
    if (command.empty()) return;
    TRegistry run(HKEY_CURRENT_USER);
    if (run.OpenKeyReadOnly(kRunKeyPath) && run.ValueExists(kAutorunValue)) return;
    WriteRegString(HKEY_CURRENT_USER, kRunKeyPath, kAutorunValue, command);
}

void ForgetUser(const std::wstring& installFolder, bool removeSettings) {
    if (!AutorunOf(installFolder).empty()) DeleteRegValue(HKEY_CURRENT_USER, kRunKeyPath, kAutorunValue);
    if (removeSettings) TRegistry(HKEY_CURRENT_USER).DeleteKey(kSettingsRoot);
    // Last, so that a task that cannot be removed keeps nothing else back. A task whose program the service
    // does not give back (Wine keeps no action) is taken for this copy's.
    TScheduledErase schedule(installFolder);
    if (auto task = schedule.Read(); task && (task->program.empty() || RunsFromFolder(*task, installFolder)))
        schedule.Remove();
}

ForgetUserRequest ParseForgetUserData(const std::wstring& data) {
    const size_t separator = data.find(L';');
    if (separator == std::wstring::npos) return {};
    const std::wstring flag = data.substr(0, separator);
    return {data.substr(separator + 1), !flag.empty() && flag != L"0"};
}

}  // namespace sweepora

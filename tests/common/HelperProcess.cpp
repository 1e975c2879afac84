#include "common/HelperProcess.h"

#include <atomic>

namespace sweepora::test {

// In a prefix without a drive for the host's root, Wine names a program outside the prefix "unix\..."
// without the "\\?\" that makes the name usable.
std::wstring TestProgramFolder() {
    wchar_t self[MAX_PATH] = {};
    std::wstring folder(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    folder.resize(folder.find_last_of(L'\\') + 1);
    if (folder.rfind(L"unix\\", 0) == 0) folder = L"\\\\?\\" + folder;
    return folder;
}

std::wstring BuiltProgramFolder() {
    std::wstring folder = TestProgramFolder();
    folder.pop_back();
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"bin\\";
}

HelperProcess::HelperProcess(const std::wstring& program, const std::wstring& arguments) {
    static std::atomic<int> counter{0};
    std::wstring eventName =
        L"SweeporaHelper_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
    UniqueKernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    const bool fullPath = program.find(L':') != std::wstring::npos || program.starts_with(L"\\\\");
    std::wstring command =
        L"\"" + (fullPath ? program : TestProgramFolder() + program) + L"\" " + eventName + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &startup, &info))
        return;
    process_.reset(info.hProcess);
    processId_ = info.dwProcessId;
    CloseHandle(info.hThread);
    HANDLE waits[] = {ready.get(), process_.get()};
    ready_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

HelperProcess::~HelperProcess() {
    if (Running()) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool HelperProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

DWORD HelperProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (!process_) return code;
    WaitForSingleObject(process_.get(), 20000);
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

}  // namespace sweepora::test

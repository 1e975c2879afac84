/*
 * Checks with real processes that a second copy of the program gives way to the first, and that a
 * copy started with a parameter stays out of sight; the last test reads version resources from
 * files. Both process tests turn on one shared identity. In the first this test program holds it
 * and the launched copy must end, in the second the launched copy holds it and the test probes for
 * it. The identity must be free when either begins, so the second ends its program and waits for
 * it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/HelperProcess.h"
#include "common/ProjectVersion.h"
#include "common/Sandbox.h"
#include "support/FileVersion.h"
#include "support/Handles.h"
#include "ui/SingleInstance.h"

using namespace sweepora;

namespace {

// Must be the number the program itself uses: with another one the launched copy would not notice
// this test and would run on.
constexpr unsigned long kIdentity = 11246565;

// Under Wine the build tree has no drive letter, so the tests copy the files they run or read into a
// scratch folder.
std::wstring CopyOfProgram(const test::ScratchFolder& scratch) {
    std::wstring copy = scratch / L"Sweepora.exe";
    CopyFileW((test::BuiltProgramFolder() + L"Sweepora.exe").c_str(), copy.c_str(), FALSE);
    return copy;
}

UniqueKernelHandle Launch(const std::wstring& file, const std::wstring& arguments) {
    // Quoted because the folder may contain spaces, and kept in a string of its own because
    // CreateProcessW may write into the command line.
    std::wstring commandLine = L"\"" + file + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring folder = file.substr(0, file.find_last_of(L'\\'));
    if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process))
        return {};
    CloseHandle(process.hThread);
    // The caller owns the process handle and can wait on it; an empty one means that the launch
    // failed.
    return UniqueKernelHandle(process.hProcess);
}

// Whether a top-level window of the process has the class.
bool HasWindowOfClass(DWORD processId, const wchar_t* className) {
    // Another process may have windows of the same class, so the search goes on from each find
    // until the owner matches. Hidden windows are found too, which the test of the hidden start
    // relies on.
    for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return true;
    }
    return false;
}

bool HasVisibleWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        bool found = false;
    } search{processId};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s.processId && IsWindowVisible(hwnd)) s.found = true;
            // Returning FALSE ends the enumeration at the first hit.
            return !s.found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST(SingleInstance, ASecondCopyEndsAtOnceWithoutShowingAnything) {
    test::ScratchFolder scratch;
    ui::SingleInstance first(kIdentity);  // this test program plays the running copy
    ASSERT_TRUE(first.IsFirst());
    auto second = Launch(CopyOfProgram(scratch), L"-hidden");
    ASSERT_TRUE(second);
    ASSERT_EQ(WaitForSingleObject(second.get(), 30000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed query cannot pass for a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(second.get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

TEST(SingleInstance, TheRunningProgramHoldsItsIdentityAndStartsHiddenWithAParameter) {
    test::ScratchFolder scratch;
    auto running = Launch(CopyOfProgram(scratch), L"-hidden");
    ASSERT_TRUE(running);
    bool held = false;
    // The wait on the process is both the pause and the check that it still runs: 300 rounds of
    // 100 ms give it about 30 seconds.
    for (int wait = 0; wait < 300 && !held; ++wait) {
        ASSERT_EQ(WaitForSingleObject(running.get(), 100), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
        held = !ui::SingleInstance(kIdentity).IsFirst();
    }
    EXPECT_TRUE(held);
    // Waiting for input in its message loop, it has made its windows and shown what it shows.
    ASSERT_EQ(WaitForInputIdle(running.get(), 30000), 0u);
    // Without this check a program that had made no windows at all would pass as hidden.
    EXPECT_TRUE(HasWindowOfClass(GetProcessId(running.get()), L"TfrmMain"));
    EXPECT_FALSE(HasVisibleWindow(GetProcessId(running.get())));
    TerminateProcess(running.get(), 0);
    // Termination is not complete when TerminateProcess returns; until the process is gone its
    // file stays in use.
    WaitForSingleObject(running.get(), 10000);
}

TEST(FileVersion, ReadsTheProgramsVersionResourceAndIsEmptyWithoutOne) {
    test::ScratchFolder scratch;
    EXPECT_EQ(FileVersionText(CopyOfProgram(scratch)), test::kVersion);
    std::wstring plain = scratch / L"plain.exe";  // test programs carry none
    ASSERT_TRUE(CopyFileW((test::TestProgramFolder() + L"app_tests.exe").c_str(), plain.c_str(), FALSE));
    EXPECT_EQ(FileVersionText(plain), L"");
    // A missing file gives the same empty text as a file without the resource.
    EXPECT_EQ(FileVersionText(scratch / L"missing.exe"), L"");
}

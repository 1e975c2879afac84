// Browser closing against real windows of the watched classes, owned by helper processes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BrowserClosing.h"
#include "support/Handles.h"
#include "ui/ProcessMessages.h"

namespace sweepora {
namespace {

constexpr DWORD kNormalExit = 7;  // the helper's own exit, after its closing windows are gone

// The folder of the test program, where the helper programs are. In a prefix without a drive for the
// host's root, Wine names a program outside the prefix "unix\..." without the "\\?\" that makes it usable.
std::wstring HelperFolder() {
    wchar_t self[MAX_PATH] = {};
    std::wstring folder(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    folder.resize(folder.find_last_of(L'\\') + 1);
    if (folder.rfind(L"unix\\", 0) == 0) folder = L"\\\\?\\" + folder;
    return folder;
}

// A helper process that owns top-level windows of the given classes (":stay" ignores close messages).
class BrowserHost {
public:
    explicit BrowserHost(const std::wstring& windows) {
        static int counter = 0;
        std::wstring eventName =
            L"SweeporaBrowserHost_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        UniqueKernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
        std::wstring command = L"\"" + HelperFolder() + L"BrowserWindowHost.exe\" " + eventName + L" " + windows;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &startup, &info))
            ADD_FAILURE() << "cannot start the window host, error " << GetLastError();
        process_.reset(info.hProcess);
        CloseHandle(info.hThread);
        HANDLE waits[] = {ready.get(), process_.get()};
        EXPECT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0) << "window host not ready";
    }
    ~BrowserHost() {
        if (Running()) TerminateProcess(process_.get(), 99);
    }

    bool Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
    // The exit code once the process has ended, waiting up to 20 s; STILL_ACTIVE if it has not.
    DWORD ExitCode() const {
        WaitForSingleObject(process_.get(), 20000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    UniqueKernelHandle process_;
};

bool SnapshotHoldsClass(const TWindowList& windows, const std::wstring& className) {
    for (int i = 0; i < windows.Count(); ++i)
        if (windows.Get(i).ClassName == className) return true;
    return false;
}

std::wstring TitleOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST(BrowserClosing, NothingIsTouchedWhenNoIEOrAOLWindowIsOpen) {
    BrowserHost mozilla(L"MozillaWindowClass");
    EXPECT_FALSE(IsIEOpen());
    EXPECT_FALSE(IsAOLOpen());
    TWindowList windows;
    CloseBrowsersIfOpen(windows);
    EXPECT_TRUE(mozilla.Running());
    EXPECT_NE(FindWindowW(L"MozillaWindowClass", nullptr), nullptr);
}

TEST(BrowserClosing, InternetExplorerWindowsOfBothClassesGetACloseMessage) {
    BrowserHost ie(L"IEFrame BrowserFrameClass");
    EXPECT_TRUE(IsIEOpen());
    TWindowList windows;
    ASSERT_TRUE(SnapshotHoldsClass(windows, L"IEFrame"));
    CloseIEWindows(windows);
    EXPECT_EQ(ie.ExitCode(), kNormalExit);  // it closed its windows itself, as asked
    EXPECT_FALSE(IsIEOpen());
    EXPECT_FALSE(SnapshotHoldsClass(windows, L"IEFrame"));  // the snapshot was retaken
    EXPECT_FALSE(SnapshotHoldsClass(windows, L"BrowserFrameClass"));
}

TEST(BrowserClosing, AnOpenAOLWindowIsClosedAndMozillaProcessesAreEnded) {
    BrowserHost aol(L"AOL");
    BrowserHost mozilla(L"MozillaWindowClass");
    EXPECT_TRUE(IsAOLOpen());
    TWindowList windows;
    CloseBrowsersIfOpen(windows);
    EXPECT_EQ(aol.ExitCode(), kNormalExit);
    EXPECT_EQ(mozilla.ExitCode(), 0u);  // terminated with exit code 0, never asked
    EXPECT_FALSE(IsAOLOpen());
    EXPECT_FALSE(SnapshotHoldsClass(windows, L"AOL"));
}

TEST(BrowserClosing, TheWaitForAWindowThatStaysEndsAfter1001Pauses) {
    BrowserHost ie(L"IEFrame:stay");
    TWindowList windows;
    int processed = 0;
    auto previous = ui::SetProcessMessagesHook([&] { ++processed; });
    CloseIEWindows(windows);
    ui::SetProcessMessagesHook(previous);
    // Messages are processed after every pause but the last one.
    EXPECT_EQ(processed, 1000);
    HWND window = FindWindowW(L"IEFrame", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), L"close requested");
    EXPECT_TRUE(ie.Running());
}

}  // namespace
}  // namespace sweepora

// Browser closing against real windows of the watched classes, owned by helper processes.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/HelperProcess.h"
#include "common/Sandbox.h"
#include "common/WorkSeams.h"
#include "engine/Dustvane.h"
#include "engine/BrowserClosing.h"
#include "support/SpecialFolders.h"

namespace sweepora {
namespace {

constexpr DWORD kNormalExit = 7;  // the helper's own exit, after its closing windows are gone

// A helper process that owns top-level windows of the given classes (":stay" ignores close messages).
struct BrowserHost : test::HelperProcess {
    explicit BrowserHost(const std::wstring& windows) : HelperProcess(L"BrowserWindowHost.exe", windows) {
        EXPECT_TRUE(Ready()) << "window host not ready";
    }
};

// The snapshot's record of the first window of that class, if any.
std::optional<TWindowObject> FindInSnapshot(const TWindowList& windows, const std::wstring& className) {
    for (int i = 0; i < windows.Count(); ++i)
        if (windows.Get(i).ClassName == className) return windows.Get(i);
    return std::nullopt;
}

bool SnapshotHoldsClass(const TWindowList& windows, const std::wstring& className) {
    return FindInSnapshot(windows, className).has_value();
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
    auto frame = FindInSnapshot(windows, L"IEFrame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Handle, FindWindowW(L"IEFrame", nullptr));
    EXPECT_EQ(frame->Caption, L"IEFrame");  // the helper titles each window with its class
    EXPECT_EQ(frame->ProcessId, ie.ProcessId());
    EXPECT_FALSE(frame->Visible);
    EXPECT_TRUE(frame->Enabled);
    EXPECT_EQ(frame->Bounds.right - frame->Bounds.left, 200);
    CloseIEWindows(windows);
    EXPECT_EQ(ie.ExitCode(), kNormalExit);  // it closed its windows itself, as asked
    EXPECT_FALSE(IsIEOpen());
    EXPECT_FALSE(SnapshotHoldsClass(windows, L"IEFrame"));  // the snapshot was retaken
    EXPECT_FALSE(SnapshotHoldsClass(windows, L"BrowserFrameClass"));
}

TEST(BrowserClosing, AnOpenAOLWindowIsClosedAndMozillaWindowsAreAskedToCloseButNeverEnded) {
    BrowserHost aol(L"AOL");
    BrowserHost mozilla(L"MozillaWindowClass");
    BrowserHost stubborn(L"MozillaWindowClass:stay");
    EXPECT_TRUE(IsAOLOpen());
    TWindowList windows;
    CloseBrowsersIfOpen(windows);
    EXPECT_EQ(aol.ExitCode(), kNormalExit);
    EXPECT_EQ(mozilla.ExitCode(), kNormalExit);  // it closed itself when asked
    EXPECT_TRUE(stubborn.Running());             // it would not: it is left running
    EXPECT_EQ(TitleOf(FindWindowW(L"MozillaWindowClass", nullptr)), L"close requested");
    EXPECT_FALSE(IsAOLOpen());
    EXPECT_FALSE(SnapshotHoldsClass(windows, L"AOL"));
}

TEST(BrowserClosing, TheWaitForAWindowThatStaysEndsAndKeepsTheProgramAnswering) {
    BrowserHost ie(L"IEFrame:stay");
    TWindowList windows;
    int processed = 0;
    {
        test::WorkProgressHook hook([&] { ++processed; });
        CloseIEWindows(windows);
    }
    // The wait ended though the window is still there, and the program's own windows were answered all along.
    EXPECT_GT(processed, 100);
    HWND window = FindWindowW(L"IEFrame", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), L"close requested");
    EXPECT_TRUE(ie.Running());
}

// The browser holds the cookie index open until its window is gone: only a scrub that closes it first can
// open the index at all.
TEST(BrowserClosing, TheEngineClosesInternetExplorerBeforeItScrubsTheCookieIndex) {
    test::RegistrySandbox registry;
    test::ScratchFolder scratch;
    const std::wstring index = scratch / L"index.dat";
    ASSERT_TRUE(CopyFileW(test::FixturePath(L"project", L"Cookies\\index.dat").c_str(), index.c_str(), FALSE));
    SetFileAttributesW(index.c_str(), FILE_ATTRIBUTE_NORMAL);
    const std::string original = test::ReadFileBytes(index);
    ASSERT_NE(original.find("URL "), std::string::npos);
    OverrideSpecialFolder(CSIDL_COOKIES, scratch.Path());
    BrowserHost ie(L"IEFrame \"hold:" + index + L"\"");
    TDustvane engine;  // its window snapshot, taken now, holds the browser window
    EXPECT_NO_THROW(engine.ScrubCookieIndex());
    ClearSpecialFolderOverrides();
    EXPECT_EQ(ie.ExitCode(), kNormalExit);
    const std::string scrubbed = test::ReadFileBytes(index);
    EXPECT_EQ(scrubbed.size(), original.size());
    EXPECT_EQ(scrubbed.find("URL "), std::string::npos);
}

}  // namespace
}  // namespace sweepora

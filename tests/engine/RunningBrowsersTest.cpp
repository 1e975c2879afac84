#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/HelperProcess.h"
#include "common/Sandbox.h"
#include "engine/RunningBrowsers.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr DWORD kNormalExit = 7;  // the window host's own exit, once its closing windows are gone

// The window host under a browser's program name, in a scratch folder: a running "browser".
class RunningBrowsersTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::wstring ProgramNamed(const std::wstring& name) {
        const std::wstring copy = scratch / name;
        EXPECT_TRUE(CopyFileW((TestProgramFolder() + L"BrowserWindowHost.exe").c_str(), copy.c_str(), FALSE));
        return copy;
    }
};

// A browser is its window class in its own program: another program with a window of the same class (many
// are built on Chromium) is neither found nor asked to close.
TEST_F(RunningBrowsersTest, ABrowserClosesOnTheRequestOfItsCloseBoxAndOtherProgramsOfItsClassAreLeftAlone) {
    HelperProcess chrome(ProgramNamed(L"chrome.exe"), L"Chrome_WidgetWin_1 Chrome_WidgetWin_1");
    HelperProcess editor(L"BrowserWindowHost.exe", L"Chrome_WidgetWin_1");
    ASSERT_TRUE(chrome.Ready() && editor.Ready());

    const std::vector<RunningBrowser> running = FindRunningBrowsers();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].name, L"Google Chrome");
    EXPECT_EQ(running[0].processId, chrome.ProcessId());
    EXPECT_EQ(running[0].windows.size(), 2u);
    const std::wstring firefox[] = {L"firefox"};
    EXPECT_TRUE(FindRunningBrowsers(firefox).empty());

    EXPECT_TRUE(CloseBrowsers(running).empty());
    EXPECT_EQ(chrome.ExitCode(), kNormalExit);  // it ended itself
    EXPECT_TRUE(editor.Running());
}

// A browser that does not close is waited for, then left running; it is reported.
TEST_F(RunningBrowsersTest, ABrowserThatIgnoresTheRequestIsLeftRunningAndReported) {
    HelperProcess firefox(ProgramNamed(L"firefox.exe"), L"MozillaWindowClass:stay");
    ASSERT_TRUE(firefox.Ready());
    const std::vector<RunningBrowser> running = FindRunningBrowsers();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(CloseBrowsers(running, std::chrono::milliseconds(1500)), std::vector<std::wstring>{L"Firefox"});
    EXPECT_TRUE(firefox.Running());
    wchar_t title[64] = {};
    GetWindowTextW(running[0].windows[0], title, 64);
    EXPECT_STREQ(title, L"close requested");
}

TEST(BrowserKeys, TracksGiveTheirBrowsersOnceAndWindowsTracksNone) {
    const std::wstring_view tracks[] = {L"chrome.cookies", L"windows.temp", L"chrome.cache", L"opera-gx.sessions",
                                        L"ie.cache", L"office.word"};
    EXPECT_EQ(BrowserKeysOf(tracks), (std::vector<std::wstring>{L"chrome", L"opera-gx", L"ie"}));
}

}  // namespace

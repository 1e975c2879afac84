#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "EraseFixture.h"
#include "common/HelperProcess.h"
#include "common/Sandbox.h"
#include "engine/BrowserSchemas.h"
#include "engine/BrowserStoreSupport.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr DWORD kNormalExit = 7;  // the window host's own exit, once its closing windows are gone

// Chrome's history, held by a running "Google Chrome" (the window host under Chrome's program name).
class CloseBrowsersTest : public EraseTest {
protected:
    CloseBrowsersTest() {
        MakeDatabase(history, kChromiumHistorySchema,
                     "INSERT INTO urls VALUES (1, 'https://private.example/', 'Private', 1, 0, 1, 0);");
        EXPECT_TRUE(CopyFileW((TestProgramFolder() + L"BrowserWindowHost.exe").c_str(), chromeProgram.c_str(), FALSE));
        runs.Targets().engine = &engine;
        Box(L"chrome.history").Click();
    }
    std::wstring Chrome(const wchar_t* window) {
        return std::wstring(window) + L" \"hold:" + history + L"\"";
    }
    std::vector<std::wstring> Visits() { return Rows(history, "SELECT COUNT(*) FROM visits"); }

    const std::wstring history =
        profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Google\\Chrome\\User Data\\Default\\History";
    const std::wstring chromeProgram = profile.Root() + L"\\chrome.exe";
};

TEST_F(CloseBrowsersTest, AlwaysClosesTheBrowserAsItsCloseBoxWouldThenErases) {
    closeBrowsers = 1;
    HelperProcess chrome(chromeProgram, Chrome(L"Chrome_WidgetWin_1"));
    ASSERT_TRUE(chrome.Ready());
    list.btnStartClick();
    EXPECT_EQ(chrome.ExitCode(), kNormalExit);  // it closed itself
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Completed."});
    EXPECT_EQ(Visits(), std::vector<std::wstring>{L"0"});
}

// A browser that stays open after the wait is left running, and the erase says what it holds.
TEST_F(CloseBrowsersTest, ABrowserThatStaysOpenIsNeverEndedAndItsStoreIsReportedHeld) {
    closeBrowsers = 1;
    HelperProcess chrome(chromeProgram, Chrome(L"Chrome_WidgetWin_1:stay"));
    ASSERT_TRUE(chrome.Ready());
    list.btnStartClick();
    EXPECT_TRUE(chrome.Running());
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Not completed: close Google Chrome"});
}

TEST_F(CloseBrowsersTest, AskNamesTheBrowserAndANoLeavesItOpenWhileNeverDoesNotAsk) {
    HelperProcess chrome(chromeProgram, Chrome(L"Chrome_WidgetWin_1"));
    ASSERT_TRUE(chrome.Ready());
    closeBrowsers = 2;
    list.btnStartClick();
    EXPECT_TRUE(questions.Shown().empty());

    closeBrowsers = 0;
    questions.Answer(ui::MessageAnswer::No);
    list.btnStartClick();
    ASSERT_EQ(questions.Shown().size(), 1u);
    EXPECT_TRUE(questions.Shown()[0].text.starts_with(L"Google Chrome is open and holds what the list erases"));
    EXPECT_TRUE(chrome.Running());
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Not completed: close Google Chrome"});

    questions.Answer(ui::MessageAnswer::Yes);
    list.btnStartClick();
    EXPECT_EQ(chrome.ExitCode(), kNormalExit);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Completed."});
}

// After a run that left a store an open browser holds, the list offers to close it and erase again.
TEST_F(CloseBrowsersTest, TheListOffersToCloseTheBrowserThatHeldAStoreAndEraseAgain) {
    HelperProcess chrome(chromeProgram, Chrome(L"Chrome_WidgetWin_1"));
    ASSERT_TRUE(chrome.Ready());
    list.btnStartClick();
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Not completed: close Google Chrome"});
    EXPECT_TRUE(list.lnkCloseBrowsers.Visible());
    EXPECT_TRUE(chrome.Running());

    list.lnkCloseBrowsers.OnClick();
    EXPECT_EQ(chrome.ExitCode(), kNormalExit);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Completed."});
    EXPECT_EQ(Visits(), std::vector<std::wstring>{L"0"});
    EXPECT_FALSE(list.lnkCloseBrowsers.Visible());
}

}  // namespace

#include <gtest/gtest.h>
#include <shlobj.h>

#include "CliTestSupport.h"
#include "common/HelperProcess.h"
#include "common/ProfileSandbox.h"
#include "engine/BrowserSchemas.h"
#include "engine/BrowserStoreSupport.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr DWORD kNormalExit = 7;  // the window host's own exit, once its closing windows are gone

// erase --close-browsers: a running "Google Chrome" (the window host under Chrome's program name) holding
// its history is asked to close first; one that stays open is left running and named.
TEST(CloseBrowsersOption, TheEraseAsksTheBrowserToCloseFirstAndNamesOneThatStaysOpen) {
    ProfileSandbox profile;
    const std::wstring history = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Google\\Chrome\\User Data\\Default\\History";
    const std::wstring chromeProgram = profile.Root() + L"\\chrome.exe";
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"BrowserWindowHost.exe").c_str(), chromeProgram.c_str(), FALSE));
    for (const wchar_t* window : {L"Chrome_WidgetWin_1:stay", L"Chrome_WidgetWin_1"}) {
        DeleteFileW(history.c_str());  // the one a browser that stayed open kept
        MakeDatabase(history, kChromiumHistorySchema,
                     "INSERT INTO urls VALUES (1, 'https://private.example/', 'Private', 1, 0, 1, 0);");
        HelperProcess chrome(chromeProgram, std::wstring(window) + L" \"hold:" + history + L"\"");
        ASSERT_TRUE(chrome.Ready());
        const CliResult result = RunInProcess({L"erase", L"chrome.history", L"--close-browsers"});
        const bool stays = std::wstring(window).ends_with(L":stay");
        EXPECT_EQ(result.err.find(L"Google Chrome stayed open: what it holds stays") != std::wstring::npos, stays)
            << ToUtf8(result.err);
        if (stays) {
            EXPECT_TRUE(chrome.Running());
        } else {
            EXPECT_EQ(chrome.ExitCode(), kNormalExit);
            EXPECT_EQ(Rows(history, "SELECT COUNT(*) FROM visits"), std::vector<std::wstring>{L"0"});
        }
    }
}

}  // namespace

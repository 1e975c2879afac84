#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "ProgramFixture.h"
#include "common/ProjectVersion.h"
#include "support/WebSite.h"
#include "ui/ErrorReport.h"

using namespace sweepora;
using test::ProgramTest;

TEST_F(ProgramTest, MainWindowCaptionSizeAndStatusPanels) {
    Start();
    EXPECT_EQ(Main().Caption(), L"Sweepora");
    RECT r;
    GetWindowRect(Main().Handle(), &r);
    EXPECT_EQ(r.right - r.left, 705);
    EXPECT_EQ(r.bottom - r.top, 571);
    ASSERT_EQ(Main().StatusBar1.PanelCount(), 3);
    EXPECT_EQ(Main().StatusBar1.PanelText(0), L"  Sweepora v" + test::MajorMinor(test::kVersion));
    EXPECT_EQ(Main().StatusBar1.PanelText(1), L"  Visit us at:");
    EXPECT_EQ(Main().StatusBar1.PanelText(2), WebAddress());
}

TEST_F(ProgramTest, StatusBarClickOpensTheHomePageThroughTheShellSeam) {
    Start();
    NMHDR click{Main().StatusBar1.Handle(), 0, static_cast<UINT>(NM_CLICK)};
    SendMessageW(Main().Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{WebPage()});
}

TEST_F(ProgramTest, GroupBarAndTrayMenuHoldTheirCommandsInOrder) {
    Start();
    std::vector<std::wstring> bar;
    for (const auto& group : Main().GBar.Groups()) {
        bar.push_back(group.caption + L":");
        for (const auto& item : group.items) bar.push_back(item.caption);
    }
    EXPECT_EQ(bar, (std::vector<std::wstring>{L"Actions:", L"Start Erasing", L"Eraser Panels:", L"Browsers", L"More Browsers",
                                              L"Windows", L"MS Office", L"Applications", L"Options:", L"Options", L"Tools:",
                                              L"Junk Remover", L"Startup Manager", L"Wipe Free Space", L"Help:",
                                              L"Online Help", L"Check for updates", L"Home Page", L"About"}));
    std::vector<std::wstring> menu;
    for (const auto& item : Main().PopupMenu1.Items()) menu.push_back(item.separator ? L"-" : item.caption);
    EXPECT_EQ(menu, (std::vector<std::wstring>{L"Show Sweepora", L"-", L"Clear Selected", L"Clear All History",
                                               L"Cancel Erasing...", L"-", L"Cookie Keeper", L"Check For Updates",
                                               L"-", L"Shutdown Sweepora"}));
    EXPECT_FALSE(Main().CancelErasing1.visible);
}

TEST(ErrorReport, ShowsTheErrorTextInAnErrorBox) {
    test::ScriptedDialogs dialogs;
    try {
        throw std::runtime_error("Failed to set data for 'browser_Cookies'");
    } catch (...) {
        ui::ReportCurrentException();
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, L"Failed to set data for 'browser_Cookies'");
    EXPECT_EQ(dialogs.Shown()[0].icon, ui::MessageIcon::Error);
}

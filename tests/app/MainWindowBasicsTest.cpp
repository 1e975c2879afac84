#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/MainForm.h"
#include "app/WebSite.h"
#include "common/ScriptedDialogs.h"
#include "ui/ErrorReport.h"
#include "ui/ShellOpen.h"

using namespace sweepora;

TEST(MainWindowBasics, CaptionSizeAndStatusPanels) {
    TfrmMain main;
    EXPECT_EQ(main.Caption(), L"Sweepora");
    RECT r;
    GetWindowRect(main.Handle(), &r);
    EXPECT_EQ(r.right - r.left, 705);
    EXPECT_EQ(r.bottom - r.top, 571);
    ASSERT_EQ(main.StatusBar1.PanelCount(), 3);
    EXPECT_EQ(main.StatusBar1.PanelText(0), L"  Sweepora v1.9");
    EXPECT_EQ(main.StatusBar1.PanelText(1), L"  Visit us at:");
    EXPECT_EQ(main.StatusBar1.PanelText(2), WebAddress());
}

TEST(MainWindowBasics, StatusBarClickOpensTheHomePageThroughTheShellSeam) {
    TfrmMain main;
    std::vector<std::wstring> opened;
    auto previous = ui::SetShellOpenHandler([&](const std::wstring& target) { opened.push_back(target); });
    NMHDR click{main.StatusBar1.Handle(), 0, static_cast<UINT>(NM_CLICK)};
    SendMessageW(main.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    ui::SetShellOpenHandler(std::move(previous));
    EXPECT_EQ(opened, std::vector<std::wstring>{WebPage()});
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

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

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
    // No mouse is moved: the notification that a status bar sends its parent on a click is built
    // by hand and sent straight to the main window.
    NMHDR click{Main().StatusBar1.Handle(), 0, static_cast<UINT>(NM_CLICK)};
    SendMessageW(Main().Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{WebPage()});
}

// Each panel and tool adds a command: at the window's first size every one of them must still be on the bar,
// where the mouse and a screen reader find it.
TEST_F(ProgramTest, EveryGroupBarCommandLiesInsideTheBarAtTheFirstSize) {
    Start();
    Main().Show();
    RECT bar;
    GetClientRect(Main().GBar.Handle(), &bar);
    // accLocation answers in screen coordinates, so the bar's client rectangle is mapped to the
    // screen before the two are compared. A RECT goes in as two points.
    MapWindowPoints(Main().GBar.Handle(), nullptr, reinterpret_cast<POINT*>(&bar), 2);
    IAccessible* reader = nullptr;
    ASSERT_HRESULT_SUCCEEDED(AccessibleObjectFromWindow(Main().GBar.Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                                        IID_IAccessible, reinterpret_cast<void**>(&reader)));
    LONG count = 0;
    ASSERT_HRESULT_SUCCEEDED(reader->get_accChildCount(&count));
    ASSERT_GE(count, 10);
    // Child ids start at 1, because 0 (CHILDID_SELF) means the bar itself.
    for (LONG id = 1; id <= count; ++id) {
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = id;
        long left = 0, top = 0, width = 0, height = 0;
        ASSERT_HRESULT_SUCCEEDED(reader->accLocation(&left, &top, &width, &height, child));
        // Items squeezed flat to fit the bar would pass the next check, so a least height is asked
        // for as well.
        EXPECT_GE(height, 15) << "item " << id;
        EXPECT_LE(top + height, bar.bottom) << "item " << id << " is below the bar";
    }
    reader->Release();
}

TEST_F(ProgramTest, GroupBarAndTrayMenuHoldTheirCommandsInOrder) {
    Start();
    std::vector<std::wstring> bar;
    for (const auto& group : Main().GBar.Groups()) {
        bar.push_back(group.caption + L":");
        for (const auto& item : group.items) bar.push_back(item.caption);
    }
    EXPECT_EQ(bar, (std::vector<std::wstring>{L"Actions:", L"Start Erasing", L"Eraser Panels:", L"Browsers",
                                              L"More Browsers", L"Windows", L"MS Office", L"Applications",
                                              L"More Applications", L"Options:", L"Options", L"Tools:",
                                              L"Junk Remover", L"Startup Manager", L"Wipe Free Space", L"Help:",
                                              L"Online Help", L"Check for updates", L"Home Page", L"About"}));
    std::vector<std::wstring> menu;
    for (const auto& item : Main().PopupMenu1.Items()) menu.push_back(item.separator ? L"-" : item.caption);
    EXPECT_EQ(menu, (std::vector<std::wstring>{L"Show Sweepora", L"-", L"Clear Selected", L"Clear All History",
                                               L"Cancel Erasing...", L"-", L"Keep Items", L"Check For Updates",
                                               L"-", L"Shutdown Sweepora"}));
    EXPECT_FALSE(Main().CancelErasing1.visible);
}

TEST(ErrorReport, ShowsTheErrorTextInAnErrorBox) {
    test::ScriptedDialogs dialogs;
    try {
        throw std::runtime_error("Failed to set data for 'browser_Cookies'");
    } catch (...) {
        // The call gets no argument, so it has to be made inside the handler, while the exception
        // is still the current one.
        ui::ReportCurrentException();
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, L"Failed to set data for 'browser_Cookies'");
    EXPECT_EQ(dialogs.Shown()[0].icon, ui::MessageIcon::Error);
}

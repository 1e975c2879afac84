// The main window's place on the screen: remembered at close in the settings key, read back defensively,
// and taken again at the next start; and its panels when the window is smaller than they are laid out for.
#include <windows.h>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "app/PanelSelections.h"
#include "ui/PlacementStore.h"
#include "ui/WindowFit.h"

using namespace sweepora;
using test::ProgramTest;

namespace {

RECT BoundsOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A child's rectangle in the client coordinates of another window.
RECT RectIn(HWND child, HWND window) {
    RECT r = BoundsOf(child);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class MainWindowPlacementTest : public ProgramTest {
protected:
    // A placement wholly inside the work area, away from where the window opens by itself.
    RECT SomewhereElse() const {
        RECT work = ui::WorkAreaOf(Main().Handle());
        return {work.left + 3, work.top + 5, work.left + 3 + 600, work.top + 5 + 430};
    }
    TfrmMain& Main() const { return program->frmMain; }
};

}  // namespace

TEST_F(MainWindowPlacementTest, TheWindowOpensWhereItWasClosedAndMaximisedWhenItWasSo) {
    Start();
    const RECT chosen = SomewhereElse();
    SetWindowPos(Main().Handle(), nullptr, chosen.left, chosen.top, chosen.right - chosen.left,
                 chosen.bottom - chosen.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Main().FormClose();
    program.reset();
    Start();
    RECT again = BoundsOf(Main().Handle());
    EXPECT_TRUE(EqualRect(&again, &chosen)) << again.left << "," << again.top << "," << again.right << "," << again.bottom;
    EXPECT_FALSE(Main().OpensMaximized());

    // Maximised at close: restored bounds remembered, maximised again.
    Main().Show(SW_SHOWMAXIMIZED);
    Main().FormClose();
    Main().Hide();
    program.reset();
    Start();
    EXPECT_TRUE(Main().OpensMaximized());
    again = BoundsOf(Main().Handle());
    EXPECT_TRUE(EqualRect(&again, &chosen)) << again.left << "," << again.top << "," << again.right << "," << again.bottom;
}

TEST_F(MainWindowPlacementTest, AStoredPlacementOnAMonitorNotPresentOpensInsideTheWorkArea) {
    Start();
    const RECT work = ui::WorkAreaOf(Main().Handle());
    const RECT opening = BoundsOf(Main().Handle());
    EXPECT_TRUE(Inside(opening, work));
    program.reset();
    ui::WindowPlacement gone;
    gone.bounds = {5000, 5000, 5600, 5400};
    gone.monitor = L"\\\\.\\DISPLAY9";
    gone.monitorRect = {4000, 4000, 6000, 6000};
    ui::StorePlacement(kSelectionsKey, kPlacementStem, gone);
    Start();
    RECT placed = BoundsOf(Main().Handle());
    EXPECT_TRUE(EqualRect(&placed, &opening));
}

TEST_F(MainWindowPlacementTest, UnusableStoredValuesAreIgnored) {
    const std::wstring monitor = L"\\\\.\\DISPLAY1";
    const std::wstring value = ui::PlacementValueName(kPlacementStem, monitor);
    struct Case {
        const char* name;
        const wchar_t* text;
        bool read;
    } cases[] = {
        {"as written", L"10 20 810 620 0 96 0 0 1920 1080", true},
        {"left of the primary monitor", L"-1500 20 -700 620 1 120 -1600 0 0 1000", true},
        {"nine numbers", L"10 20 810 620 0 96 0 0 1920", false},
        {"eleven numbers", L"10 20 810 620 0 96 0 0 1920 1080 5", false},
        {"inside out", L"810 20 10 620 0 96 0 0 1920 1080", false},
        {"an empty monitor", L"10 20 810 620 0 96 0 0 0 1080", false},
        {"maximised neither 0 nor 1", L"10 20 810 620 2 96 0 0 1920 1080", false},
        {"no DPI", L"10 20 810 620 0 0 0 0 1920 1080", false},
        {"a number too large", L"10 20 99999999 620 0 96 0 0 1920 1080", false},
        {"not a number", L"10 20 8x0 620 0 96 0 0 1920 1080", false},
        {"a trailing space", L"10 20 810 620 0 96 0 0 1920 1080 ", false},
        {"two spaces", L"10  20 810 620 0 96 0 0 1920 1080", false},
        {"a sign alone", L"- 20 810 620 0 96 0 0 1920 1080", false},
        {"empty", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(value, c.text);
        auto read = ui::ReadPlacement(kSelectionsKey, kPlacementStem, monitor);
        EXPECT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_EQ(read->monitor, monitor);
        }
    }
    // A value of another type.
    DWORD number = 5;
    WriteRegData(HKEY_CURRENT_USER, kSelectionsKey, value, sizeof(number), &number, REG_DWORD);
    EXPECT_FALSE(ui::ReadPlacement(kSelectionsKey, kPlacementStem, monitor));
    // A last monitor's name that is not one.
    Store(ui::MonitorValueName(kPlacementStem), std::wstring(300, L'x'));
    EXPECT_EQ(ui::ReadLastMonitor(kSelectionsKey, kPlacementStem), L"");
    WriteRegData(HKEY_CURRENT_USER, kSelectionsKey, ui::MonitorValueName(kPlacementStem), sizeof(number), &number,
                 REG_DWORD);
    EXPECT_EQ(ui::ReadLastMonitor(kSelectionsKey, kPlacementStem), L"");
    // Whatever was stored, the program starts with its window inside the work area.
    Store(ui::MonitorValueName(kPlacementStem), monitor);
    Store(value, L"garbage");
    Start();
    EXPECT_TRUE(Inside(BoundsOf(Main().Handle()), ui::WorkAreaOf(Main().Handle())));
}

TEST_F(MainWindowPlacementTest, BelowItsLaidOutSizeAPanelScrollsWhileTheEraseListKeepsItsButtonsInView) {
    Start();
    Main().Show(SW_SHOWNORMAL);
    // As small as the window may be made.
    SetWindowPos(Main().Handle(), nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    Main().GBar.Click(0, 0);  // "Start Erasing"
    HWND panel = Main().panMain.Handle();
    RECT client{};
    GetClientRect(panel, &client);
    EXPECT_TRUE(Inside(RectIn(program->frmStart.btnStart.Handle(), panel), client));
    EXPECT_FALSE(GetWindowLongW(panel, GWL_STYLE) & WS_VSCROLL);

    // An eraser panel keeps its boxes where they are; its button comes into view by scrolling.
    Main().GBar.Click(1, 0);  // "Browsers"
    GetClientRect(panel, &client);
    HWND button = program->frmBrowsers.bCheck.Handle();
    EXPECT_TRUE(GetWindowLongW(panel, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(Inside(RectIn(button, panel), client));
    SendMessageW(panel, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageW(panel, WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_TRUE(Inside(RectIn(button, panel), client));
    // Back at a size that holds it, the bars go and the panel fills the client area again.
    SetWindowPos(Main().Handle(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_FALSE(GetWindowLongW(panel, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    GetClientRect(panel, &client);
    RECT hosted = RectIn(program->frmBrowsers.Handle(), panel);
    EXPECT_TRUE(EqualRect(&hosted, &client));
}

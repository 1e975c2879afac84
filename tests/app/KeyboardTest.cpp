// The program without a mouse: real windows driven by key messages through the program's own dispatch,
// the focus known (and shown) after every key, and every tab stop named for screen readers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramFixture.h"
#include "common/Keyboard.h"
#include "erase/EraserPanel.h"

using namespace sweepora;
using test::ProgramTest;

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Presses a key and checks that the focus is somewhere the user sees it.
HWND PressShown(UINT key, std::initializer_list<UINT> held = {}) {
    HWND focus = test::Press(key, held);
    EXPECT_TRUE(test::FocusShown(focus)) << "after key " << key << " the focus is on " << Narrow(test::ClassOf(focus))
                                         << " '" << Narrow(ui::WindowText(focus)) << "'";
    return focus;
}

void Activate(const ui::Window& window) {
    window.Show();
    SetActiveWindow(window.Handle());
}

// The tab stops that a user can act on: visible, enabled, not containers of other stops.
std::vector<HWND> ReachableStops(HWND root) {
    std::vector<HWND> stops;
    EnumChildWindows(
        root,
        [](HWND child, LPARAM list) {
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if ((style & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child) &&
                !(GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&stops));
    return stops;
}

// Tab goes round every stop of the active window, in reading order (never back up and to the left), each
// shown when it has the focus and named for a screen reader.
void ExpectKeyboardRound(const std::string& window) {
    SCOPED_TRACE(window);
    HWND root = GetActiveWindow();
    std::vector<HWND> round = test::TabRound();
    ASSERT_FALSE(round.empty());
    ASSERT_NE(round.back(), nullptr) << "Tab never came back to where it began";
    for (HWND stop : ReachableStops(root))
        EXPECT_NE(std::find(round.begin(), round.end(), stop), round.end())
            << Narrow(test::ClassOf(stop)) << " '" << Narrow(ui::WindowText(stop)) << "' is never reached by Tab";
    // From the first stop in reading order, as a user starts.
    auto first = std::min_element(round.begin(), round.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return std::pair(ra.top, ra.left) < std::pair(rb.top, rb.left);
    });
    std::rotate(round.begin(), first, round.end());
    for (size_t k = 0; k < round.size(); ++k) {
        HWND stop = round[k];
        const std::string what = Narrow(test::ClassOf(stop)) + " '" + Narrow(ui::WindowText(stop)) + "'";
        EXPECT_TRUE(test::FocusShown(stop)) << what;
        test::AccessibleInfo info = test::AccessibleOf(stop);
        std::wstring name = info.name;
        name.erase(std::remove(name.begin(), name.end(), L' '), name.end());
        EXPECT_FALSE(name.empty()) << what << " has no accessible name";
        EXPECT_NE(info.role, 0) << what;
        if (k == 0) continue;
        RECT before, now;
        GetWindowRect(round[k - 1], &before);
        GetWindowRect(stop, &now);
        EXPECT_FALSE(now.top + 4 < before.top && now.left <= before.left)
            << what << " comes after a stop below and to the right of it";
    }
}

}  // namespace

TEST_F(ProgramTest, FromTheStartEveryGroupBarCommandWorksByKeyboard) {
    Start();
    Activate(Main());
    ASSERT_EQ(GetFocus(), Main().GBar.Handle()) << "the group bar is the first tab stop";
    ASSERT_EQ(Main().GBar.FocusedItem(), std::pair(0, 0));
    int opened = 0;
    modal.onShow = [&](ui::ModalWindow& window) {
        Activate(window);
        EXPECT_TRUE(IsChild(window.Handle(), GetFocus())) << "a dialog takes the focus";
        PressShown(VK_ESCAPE);
        EXPECT_NE(window.ModalResult(), ui::mrNone) << "Escape closes " << Narrow(window.Caption());
        SetActiveWindow(Main().Handle());  // as the end of a modal showing does
        ++opened;
    };
    PressShown(VK_END);
    const auto [lastGroup, lastItem] = Main().GBar.FocusedItem();
    EXPECT_EQ(lastGroup, static_cast<int>(Main().GBar.Groups().size()) - 1);
    EXPECT_EQ(lastItem, static_cast<int>(Main().GBar.Groups().back().items.size()) - 1);
    PressShown(VK_HOME);
    // Down walks every item of every group in order; Enter or Space acts on it as a click would.
    const auto& groups = Main().GBar.Groups();
    bool space = false;
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < groups[g].items.size(); ++i) {
            SCOPED_TRACE(Narrow(groups[g].items[i].caption));
            if (g + i > 0) PressShown(VK_DOWN);
            ASSERT_EQ(Main().GBar.FocusedItem(), std::pair(static_cast<int>(g), static_cast<int>(i)));
            ui::Window* front = Main().panMain.Front();
            const size_t shells = shell.Opened().size();
            const int dialogs = opened;
            PressShown((space = !space) ? VK_SPACE : VK_RETURN);
            const bool acted = Main().panMain.Front() != front || shell.Opened().size() > shells || opened > dialogs ||
                               (g == 0 && i == 0);  // "Start Erasing" shows the list, in front already
            EXPECT_TRUE(acted);
            EXPECT_TRUE(Main().panMain.Front()->Visible());
        }
    EXPECT_GE(opened, 2);  // the Options and the about box
    // Left and Right go from group to group.
    PressShown(VK_HOME);
    PressShown(VK_RIGHT);
    EXPECT_EQ(Main().GBar.FocusedItem(), std::pair(1, 0));
    PressShown(VK_RIGHT);
    PressShown(VK_LEFT);
    EXPECT_EQ(Main().GBar.FocusedItem(), std::pair(1, 0));
}

TEST_F(ProgramTest, AccessKeysOpenPanelsSpaceTicksATrackCtrlTabGoesRoundThePanels) {
    Start();
    Activate(Main());
    const int panelsGroup = 1;
    const auto& panels = Main().GBar.Groups()[panelsGroup].items;
    ASSERT_EQ(panels.front().caption, L"Browsers");
    PressShown(panels.front().accessKey, {VK_MENU});
    auto* browsers = dynamic_cast<TEraserPanel*>(Main().panMain.Front());
    ASSERT_EQ(browsers, &program->frmBrowsers);

    HWND box = PressShown(VK_TAB);
    ASSERT_TRUE(IsChild(browsers->Handle(), box));
    ui::CheckBox* ticked = nullptr;
    for (auto& candidate : browsers->CheckBoxes())
        if (candidate.Handle() == box) ticked = &candidate;
    ASSERT_NE(ticked, nullptr);
    const bool was = ticked->Checked();
    PressShown(VK_SPACE);
    EXPECT_NE(ticked->Checked(), was);
    const auto listed = Listed();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), ticked->Text()) != listed.end(), !was);

    // Ctrl+Tab: the next eraser panel, with the focus in it; Ctrl+Shift+Tab goes back and round.
    std::vector<ui::Window*> seen{browsers};
    for (size_t k = 1; k < panels.size(); ++k) {
        HWND focus = PressShown(VK_TAB, {VK_CONTROL});
        ui::Window* front = Main().panMain.Front();
        EXPECT_TRUE(dynamic_cast<TEraserPanel*>(front));
        EXPECT_EQ(std::find(seen.begin(), seen.end(), front), seen.end());
        EXPECT_TRUE(IsChild(front->Handle(), focus));
        seen.push_back(front);
    }
    PressShown(VK_TAB, {VK_CONTROL});
    EXPECT_EQ(Main().panMain.Front(), browsers);
    PressShown(VK_TAB, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(Main().panMain.Front(), seen.back());
    // Shift+Tab from a panel's first box goes back to the group bar. The browsers' panel always has boxes;
    // the rules panel has none without a rules file.
    PressShown(VK_TAB, {VK_CONTROL});
    ASSERT_EQ(Main().panMain.Front(), browsers);
    SetFocus(browsers->CheckBoxes().front().Handle());
    EXPECT_EQ(PressShown(VK_TAB, {VK_SHIFT}), Main().GBar.Handle());
}

TEST_F(ProgramTest, EveryWindowGoesRoundItsNamedTabStopsInReadingOrder) {
    Start();
    Activate(Main());
    // The main window with each window the group bar brings in front.
    for (size_t g = 0; g < Main().GBar.Groups().size(); ++g)
        for (size_t i = 0; i < Main().GBar.Groups()[g].items.size(); ++i) {
            ui::Window* front = Main().panMain.Front();
            Main().GBar.Click(static_cast<int>(g), static_cast<int>(i));
            if (Main().panMain.Front() == front && !(g == 0 && i == 0)) continue;
            SetFocus(Main().GBar.Handle());
            ExpectKeyboardRound("main window with " + Narrow(Main().GBar.Groups()[g].items[i].caption));
        }
    // The dialogs; Escape closes each.
    int shown = 0;
    modal.onShow = [&](ui::ModalWindow& window) {
        Activate(window);
        ExpectKeyboardRound(Narrow(window.Caption()));
        if (auto* options = dynamic_cast<TfrmOptions*>(&window))
            for (int page = 1; page < options->PageControl1.PageCount(); ++page) {
                PressShown(VK_TAB, {VK_CONTROL});
                EXPECT_EQ(options->PageControl1.ActivePageIndex(), page);
                ExpectKeyboardRound(Narrow(options->PageControl1.PageCaption(page)));
            }
        PressShown(VK_ESCAPE);
        EXPECT_NE(window.ModalResult(), ui::mrNone) << Narrow(window.Caption());
        ++shown;
    };
    Main().pSettingsItems0Click();
    Main().pHelpItems3Click();
    Main().OpenKeepListEditor(0);
    Main().RzGroup1Items0Click();
    program->frmStart.btnPreviewClick();
    program->frmStart.lnkHistoryClick();
    Main().RzGroup2Items0Click();
    program->frmJunk.btnAdd.Click();
    Main().RzGroup2Items1Click();
    program->frmStartup.frameStartup1->btnAdd.Click();
    EXPECT_EQ(shown, 7);
}

TEST_F(ProgramTest, AStatusChangeInTheEraseListIsAnnounced) {
    Start();
    static std::vector<std::pair<HWND, LONG>> heard;
    heard.clear();
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
            if (object == OBJID_CLIENT) heard.emplace_back(hwnd, child);
        },
        GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    program->frmBrowsers.CheckBoxes()[0].SetChecked(true);
    program->frmBrowsers.CheckBoxes()[1].SetChecked(true);
    program->frmStart.JLV.SetItemText(1, 1, L"Erased");
    test::PumpMessagesUntil([] { return !heard.empty(); }, 2000);
    UnhookWinEvent(hook);
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::pair(program->frmStart.JLV.Handle(), LONG{2})), heard.end());
}

TEST_F(ProgramTest, ALinkIsATabStopThatEnterAndSpaceFollow) {
    Start();
    Activate(Main());
    Main().pEncryptItems0Click();  // Browsers
    int opened = 0;
    modal.onShow = [&](ui::ModalWindow&) { ++opened; };
    SetFocus(program->frmBrowsers.BoxOf(FindTrack(L"ie.cookies")->id)->Handle());
    EXPECT_EQ(PressShown(VK_TAB), program->frmBrowsers.Label1.Handle()) << "the link comes right after its box";
    PressShown(VK_RETURN);
    PressShown(VK_SPACE);
    EXPECT_EQ(opened, 2);
}

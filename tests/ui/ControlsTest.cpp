/*
 * Drives the control wrappers with real windows and messages, on a popup host that serves as their
 * parent. Callbacks count or record events, so the tests show which changes a control reports when
 * code makes them and which only when the user does. Timers and modal showings depend on messages
 * being processed: PumpUntil does that for the timer test, while ShowModal does it itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListView.h"
#include "ui/Modal.h"
#include "ui/ProcessMessages.h"
#include "ui/Timer.h"
#include "ui/TrackBar.h"

using namespace sweepora;

namespace {

// Starts hidden, as its style lacks WS_VISIBLE. It can be a parent for controls or a dialog to
// show modally.
class Host : public ui::ModalWindow {
public:
    Host() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestControlsHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = layout.height = 400;
        CreateFromSpec(layout);
    }
};

// Lets the message loop run until done() or about five seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
    // At most 500 rounds of 10 ms, so a condition that never comes true fails the test instead of
    // hanging it.
    for (int i = 0; i < 500 && !done(); ++i) {
        ui::ProcessMessages();
        Sleep(10);
    }
    // Asked once more, so a condition met in the last round still counts.
    return done();
}

}  // namespace

TEST(Controls, EditAndTrackBarReportChangesComboBoxOnlyTheUsersPicks) {
    Host host;
    // Controls are declared after the host and therefore destroyed before it, while their parent
    // window still exists.
    ui::Edit edit;
    edit.Create(host.Handle(), 0, 0, 100, 20);
    int edits = 0;
    edit.OnChange = [&] { ++edits; };
    edit.SetText(L"home page");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(edit.Text(), L"home page");

    ui::TrackBar bar;
    bar.Create(host.Handle(), 0, 30, 200, 30, 1, 5, 1, true);
    std::vector<int> positions;
    bar.OnChange = [&] { positions.push_back(bar.Position()); };
    bar.SetPosition(3);
    bar.SetPosition(3);  // no change, no event
    bar.SetPosition(9);  // kept inside the range
    // Three calls, two events: the repeated 3 is silent, and 9 is reported as 5, the top of the
    // range.
    EXPECT_EQ(positions, (std::vector<int>{3, 5}));
    bar.SetSelection(1, 4);
    EXPECT_EQ(bar.SelectionStart(), 1);
    EXPECT_EQ(bar.SelectionEnd(), 4);

    ui::ComboBox combo;
    combo.Create(host.Handle(), 0, 70, 200, 100, {L"one", L"two  spaced"});
    int picks = 0;
    combo.OnChange = [&] { ++picks; };
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Item(1), L"two  spaced");
    // Windows sends no CBN_SELCHANGE when code sets the selection, so OnChange stays silent.
    EXPECT_EQ(picks, 0);
    // The notification a combo box sends its parent when the user picks an item, sent by hand;
    // lParam names the control it comes from.
    SendMessageW(host.Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.Handle()));
    EXPECT_EQ(picks, 1);
}

TEST(Controls, ListViewKeepsTextsImagesDataAndChecks) {
    Host host;
    ui::ListView list;
    list.Create(host.Handle(), 0, 0, 300, 200, {{L"Name", 200}, {L"Size", 80}}, ui::ListView::CheckBoxes);
    int values[] = {30, 10, 20};
    std::wstring longText(600, L'x');  // longer than the first buffer the list is asked with
    // By reference, because the address of each array element becomes the item's data; a copy
    // would leave pointers to a dead loop variable.
    for (int& value : values) {
        int item = list.AddItem(L"item " + std::to_wstring(value), value / 10, &value);
        list.SetItemText(item, 1, std::to_wstring(value));
    }
    list.SetItemText(0, 1, longText);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemText(0, 1), longText);
    EXPECT_EQ(list.ImageIndex(1), 1);
    EXPECT_EQ(list.DataAs<int>(2), &values[2]);

    std::vector<int> checked;
    list.OnCheckChange = [&](int item) { checked.push_back(item); };
    list.SetChecked(2, true);
    EXPECT_TRUE(list.Checked(2));
    EXPECT_FALSE(list.Checked(1));
    // Unlike the combo box, the list also reports a check set by code.
    EXPECT_EQ(checked, std::vector<int>{2});

    // The comparison gets the items' data pointers, not their indexes. 30, 10, 20 becomes 10, 20,
    // 30, so the checked item with 20 moves from index 2 to index 1.
    list.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
    EXPECT_EQ(list.ItemText(0), L"item 10");
    EXPECT_EQ(list.ItemText(2), L"item 30");
    EXPECT_TRUE(list.Checked(1));  // the checked item moved with its data

    std::vector<int> selected;
    list.OnSelect = [&](int item) { selected.push_back(item); };
    list.Select(2);
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(selected, std::vector<int>{2});
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Selected(), -1);
}

TEST(Controls, TimerRunsFromTheMessageLoopAndMayStopItself) {
    ui::Timer timer(10);
    int ticks = 0;
    timer.OnTimer = [&] {
        // Stops the timer from inside its own callback, so the wrapper has to bear being disabled
        // during a tick.
        if (++ticks == 3) timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return !timer.Enabled(); }));
    // A second timer of the same interval ticks three times more: the stopped one would have ticked by then.
    ui::Timer yardstick(10);
    int later = 0;
    yardstick.OnTimer = [&] { ++later; };
    yardstick.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return later >= 3; }));
    EXPECT_EQ(ticks, 3);
}

TEST(Controls, TheCloseBoxEndsAModalShowingWithCancelAndKeepsTheWindow) {
    Host owner;
    Host dialog;
    // For a popup window this sets the owner, the window whose enabled state is checked after each
    // showing.
    SetWindowLongPtrW(dialog.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.Handle()));
    owner.Show();
    // Posted, not sent: the message waits in the queue until the loop in ShowModal takes it. Sent,
    // it would be handled before the showing begins.
    PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(ui::ShowModal(dialog), ui::mrCancel);
    EXPECT_NE(dialog.Handle(), nullptr);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(owner.Enabled());

    // A result the window sets while it is shown ends the showing with that result.
    ui::Timer finish(10);
    finish.OnTimer = [&] { dialog.SetModalResult(ui::mrOk); };
    finish.SetEnabled(true);
    // The same window is shown a second time; mrOk shows that the earlier mrCancel has not stuck.
    EXPECT_EQ(ui::ShowModal(dialog), ui::mrOk);
    EXPECT_TRUE(owner.Enabled());
}

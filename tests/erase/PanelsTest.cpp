/*
 * Tests the five track panels and the erase list they feed: which tracks each panel shows, how its
 * controls are laid out, and how boxes, the panel button and the keep-list links respond. The
 * tests drive the fixture's controls directly; a ticked or unticked box leads to a rebuild of the
 * list, whose rows are then read back with Captions, Statuses and Images. A box carries its track
 * id in Tag, which ties it to the catalogue through FindTrack. The panel button catches up with
 * the boxes when the panel is shown, not when a single box is clicked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "EraseFixture.h"
#include "erase/Tracks.h"
#include "support/Error.h"

using namespace sweepora;
using test::EraseTest;

namespace {

// Walks the panel's direct children in z-order, which says nothing about layout, so the captions
// are sorted to give the comparisons a fixed order.
std::vector<std::wstring> GroupCaptions(HWND panel) {
    std::vector<std::wstring> captions;
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole: an auto check box (3) shares bits with a group box (7).
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) captions.push_back(ui::WindowText(child));
    std::sort(captions.begin(), captions.end());
    return captions;
}

}  // namespace

// The keys of a browser's tracks in catalogue order, browser after browser.
std::vector<std::wstring_view> KeysOfBrowsers(std::initializer_list<std::wstring_view> browsers) {
    std::vector<std::wstring_view> keys;
    for (std::wstring_view browser : browsers)
        for (const TrackInfo& track : TrackCatalogue())
            if (track.key.substr(0, track.key.find(L'.')) == browser) keys.push_back(track.key);
    return keys;
}

TEST_F(EraseTest, PanelsShowEveryTrackOnceGroupedByBrowserWithItsCaption) {
    std::vector<int> ids;
    std::vector<size_t> counts;
    std::vector<std::vector<std::wstring_view>> keys;
    for (TEraserPanel* panel : std::vector<TEraserPanel*>{&browsers, &moreBrowsers, &windows, &office, &app}) {
        // The entries of counts and keys stand in the order of the panels in the loop: index 0 is
        // browsers, index 1 moreBrowsers.
        counts.push_back(panel->CheckBoxes().size());
        keys.emplace_back();
        for (const auto& box : panel->CheckBoxes()) {
            ids.push_back(box.Tag);
            // Stops the test on an unknown id, because the lines below dereference the track
            // found.
            ASSERT_NE(FindTrack(box.Tag), nullptr) << box.Tag;
            EXPECT_EQ(FindTrack(box.Tag)->panel, panel->PanelId()) << box.Tag;
            keys.back().push_back(FindTrack(box.Tag)->key);
            EXPECT_FALSE(box.Checked());  // all start unchecked
        }
    }
    std::sort(ids.begin(), ids.end());
    std::vector<int> all(TrackCount());
    std::iota(all.begin(), all.end(), 1);
    // Sorted ids equal to 1, 2, ... TrackCount() rule out a missing track, a duplicate and a gap
    // in the numbering at once.
    EXPECT_EQ(ids, all);
    // Each browser's boxes stay together, the sessions boxes appended last to their groups.
    EXPECT_EQ(keys[0], KeysOfBrowsers({L"ie", L"firefox", L"chrome", L"edge", L"brave"}));
    EXPECT_EQ(keys[1], KeysOfBrowsers({L"opera", L"opera-gx", L"vivaldi", L"librewolf", L"waterfox"}));
    // That makes 97 tracks; adding one to the catalogue means raising its panel's number here.
    EXPECT_EQ(counts, (std::vector<size_t>{32, 32, 17, 9, 7}));
    // Each box shows its own track's caption; blanks reach the controls as written.
    const std::pair<const wchar_t*, const wchar_t*> captions[] = {
        {L"ie.cookies", L"Cookies"},
        {L"windows.temp", L"Windows Temporary Files"},
        {L"windows.run-history", L"Run History"},
        {L"windows.clipboard", L"Clipboard"},
        {L"office.powerpoint", L"Microsoft PowerPoint"},
        {L"apps.winrar", L"WinRAR"},
        {L"chrome.cookies", L"Chrome Cookies"},
        {L"edge.passwords", L"Edge Passwords"},
        {L"firefox.sessions", L"Firefox Sessions"},
        {L"opera-gx.history", L"Opera GX History"},
        {L"waterfox.forms", L"Waterfox Autocomplete Forms"},
    };
    for (const auto& [key, caption] : captions) EXPECT_EQ(Box(key).Text(), caption) << ToUtf8(key);
    EXPECT_EQ(GroupCaptions(browsers.Handle()),
              (std::vector<std::wstring>{L"  Brave  ", L"  Firefox  ", L"  Google Chrome  ", L"  Internet Explorer  ",
                                         L"  Microsoft Edge  "}));
    // Captions keep their two blanks on each side, and these take part in the sort: Opera comes
    // before Opera GX because a blank sorts before "G".
    EXPECT_EQ(GroupCaptions(moreBrowsers.Handle()),
              (std::vector<std::wstring>{L"  LibreWolf  ", L"  Opera  ", L"  Opera GX  ", L"  Vivaldi  ",
                                         L"  Waterfox  "}));
    EXPECT_EQ(GroupCaptions(windows.Handle()),
              (std::vector<std::wstring>{L"  Windows 10 and 11  ", L"  Windows Tracks to Erase  "}));
    EXPECT_EQ(GroupCaptions(office.Handle()), std::vector<std::wstring>{L"  MS Office Tracks to Erase  "});
    EXPECT_EQ(GroupCaptions(app.Handle()), std::vector<std::wstring>{L"  Applications Tracks to Erase  "});
}

// Every box lies inside the panel's design area, clear of the others, of the panel's button and of the
// keep-list links, so nothing is hidden or cut.
TEST_F(EraseTest, NoBoxOrLinkOverlapsAnotherControlOrLeavesThePanel) {
    for (TEraserPanel* panel : std::vector<TEraserPanel*>{&browsers, &moreBrowsers, &windows, &office, &app}) {
        SCOPED_TRACE(std::wstring(PanelName(panel->PanelId())));
        std::vector<RECT> placed;
        for (const auto& box : panel->CheckBoxes()) placed.push_back(box.Bounds());
        if (panel == &browsers)
            for (ui::LinkLabel* link : {&browsers.Label1, &browsers.Label2, &browsers.Label3, &browsers.Label4})
                placed.push_back(link->Bounds());
        // The button goes in last, so in a failure message the low indices are boxes, then come
        // the links on the browsers panel, and the highest index is the button.
        placed.push_back(panel->bCheck.Bounds());
        const RECT client = panel->ClientRect();
        for (size_t a = 0; a < placed.size(); ++a) {
            // The right and bottom edges of a RECT lie just outside it, so a control may end
            // exactly at the client edge.
            EXPECT_TRUE(placed[a].left >= 0 && placed[a].top >= 0 && placed[a].right <= client.right &&
                        placed[a].bottom <= client.bottom)
                << a;
            // Starting at a + 1 tests each pair once and never a control against itself.
            for (size_t b = a + 1; b < placed.size(); ++b) {
                RECT common;
                // IntersectRect reports an overlap only for a common area, so controls whose edges
                // merely touch pass.
                EXPECT_FALSE(IntersectRect(&common, &placed[a], &placed[b])) << a << " and " << b;
            }
        }
    }
}

TEST_F(EraseTest, TheListHoldsCheckedTracksInTrackIdOrderWhateverTheTickOrder) {
    Box(27).Click();  // WinZip
    Box(1).Click();   // Location Bar History
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Location Bar History", L"WinZip"}));
    // Sets the state from code instead of clicking; the list must follow that as well.
    Box(18).SetChecked(true);
    Box(31).Click();
    Box(27).Click();  // unticked again
    // Tracks 1, 18 and 31 remain: 27 was clicked twice, and 31 was ticked after 18.
    EXPECT_EQ(Captions(),
              (std::vector<std::wstring>{L"Location Bar History", L"Windows Temporary Files", L"Media Player Classic"}));
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, L"Waiting"));
    EXPECT_EQ(Images(), std::vector<int>(3, 0));
    // Rows count from 0, so row 1 is the second item, track 18.
    EXPECT_EQ(list.BoxOf(1), &Box(18));  // each item refers to its box
}

TEST_F(EraseTest, CheckAllAndUncheckAllWorkOnTheirOwnPanelOnly) {
    Box(22).Click();  // a track of another panel stays listed throughout
    int rebuilds = 0;
    // The fixture's own callback is kept and called from the wrapper, so the list is still rebuilt
    // while the calls are counted. The wrapper refers to locals and is valid only while this test
    // body runs.
    auto rebuild = browsers.RebuildEraseList;
    browsers.RebuildEraseList = [&] {
        ++rebuilds;
        rebuild();
    };

    browsers.bCheck.Click();
    EXPECT_TRUE(browsers.bCheck.Down());
    EXPECT_EQ(browsers.bCheck.Text(), L"Uncheck All");
    EXPECT_EQ(rebuilds, 32);  // once per changed box
    ASSERT_EQ(list.JLV.Count(), 33);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(33, L"Waiting"));
    // Word is track 22, yet it stands last of 33 rows. With distinct ids from 1 up, some browser
    // tracks must have higher ids, so their panel's tracks come first regardless.
    EXPECT_EQ(Captions().back(), L"Microsoft Word");

    browsers.bCheck.Click();
    EXPECT_FALSE(browsers.bCheck.Down());
    EXPECT_EQ(browsers.bCheck.Text(), L"Check All");
    // The second press unticks the same 32 boxes, one rebuild for each, on top of the first 32.
    EXPECT_EQ(rebuilds, 64);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Microsoft Word"});
}

TEST_F(EraseTest, ThePanelButtonFollowsTheBoxesWhenThePanelIsShown) {
    for (auto& box : office.CheckBoxes()) box.Click();
    EXPECT_EQ(office.bCheck.Text(), L"Check All");  // checking by hand does not touch the button
    EXPECT_FALSE(office.bCheck.Down());

    office.Show();
    EXPECT_TRUE(office.bCheck.Down());
    EXPECT_EQ(office.bCheck.Text(), L"Uncheck All");

    office.Hide();
    // One unticked box is enough to bring the button back to Check All at the next Show.
    office.CheckBoxes().back().Click();
    office.Show();
    EXPECT_FALSE(office.bCheck.Down());
    EXPECT_EQ(office.bCheck.Text(), L"Check All");

    // With every box checked by hand and the panel not shown again, pressing the button checks nothing new.
    office.CheckBoxes().back().Click();
    // The button still reads Check All here, so the press means "check", finds the boxes checked
    // already and leaves them listed instead of clearing them.
    office.bCheck.Click();
    EXPECT_EQ(office.bCheck.Text(), L"Uncheck All");
    EXPECT_EQ(list.JLV.Count(), static_cast<int>(office.CheckBoxes().size()));
}

TEST_F(EraseTest, KeepListLinksOpenTheEditorWithTheirSourceAndLightUpUnderTheMouse) {
    // A click on a label as Windows reports it to the panel.
    auto click = [&](ui::LinkLabel& link) {
        // STN_CLICKED is 0, as is the control id given here, so the label's handle in lParam is
        // all that tells the panel which link was clicked.
        SendMessageW(browsers.Handle(), WM_COMMAND, MAKEWPARAM(0, STN_CLICKED), reinterpret_cast<LPARAM>(link.Handle()));
    };
    click(browsers.Label3);  // no editor bound yet: nothing happens
    std::vector<int> sources;
    browsers.OpenKeepListEditor = [&](int source) { sources.push_back(source); };
    click(browsers.Label3);
    click(browsers.Label1);
    click(browsers.Label2);
    // Label1, Label2 and Label3 stand for sources 0, 1 and 2, listed here in click order; the
    // click made before the callback was bound left no entry.
    EXPECT_EQ(sources, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(browsers.Label3.Text(), L"urls to keep");
    EXPECT_EQ(browsers.Label1.Text(), L"cookies to keep");
    EXPECT_EQ(browsers.Label2.Text(), L"cookies to keep");

    const ui::Palette palette = ui::CurrentPalette();
    EXPECT_EQ(browsers.Label2.FontColor(), palette.link);
    // The mouse messages are sent by hand, so the test does not depend on the real cursor, and
    // SendMessageW returns only once the label has handled them.
    SendMessageW(browsers.Label2.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(browsers.Label2.FontColor(), palette.linkHot);
    EXPECT_EQ(browsers.Label1.FontColor(), palette.link);
    SendMessageW(browsers.Label2.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(browsers.Label2.FontColor(), palette.link);
}

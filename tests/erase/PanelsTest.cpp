#include <gtest/gtest.h>

#include "EraseFixture.h"
#include "erase/Tracks.h"
#include "support/Error.h"

using namespace sweepora;
using test::EraseTest;

namespace {

std::vector<std::wstring> GroupCaptions(HWND panel) {
    std::vector<std::wstring> captions;
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) captions.push_back(ui::WindowText(child));
    std::sort(captions.begin(), captions.end());
    return captions;
}

}  // namespace

TEST_F(EraseTest, PanelsShowEveryTrackOnceInTrackIdOrderWithItsCaption) {
    std::vector<int> ids;
    std::vector<size_t> counts;
    for (TEraserPanel* panel : std::vector<TEraserPanel*>{&browsers, &windows, &office, &app}) {
        counts.push_back(panel->CheckBoxes().size());
        for (const auto& box : panel->CheckBoxes()) {
            ids.push_back(box.Tag);
            ASSERT_NE(FindTrack(box.Tag), nullptr) << box.Tag;
            EXPECT_EQ(FindTrack(box.Tag)->panel, panel->PanelId()) << box.Tag;
            EXPECT_FALSE(box.Checked());  // all start unchecked
        }
    }
    // The Browsers panel shows the Chromium-family tracks (32 to 46) after its first thirteen.
    std::vector<int> expected;
    for (int id = 1; id <= 13; ++id) expected.push_back(id);
    for (int id = 32; id <= TrackCount(); ++id) expected.push_back(id);
    for (int id = 14; id <= 31; ++id) expected.push_back(id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(counts, (std::vector<size_t>{28, 8, 5, 5}));
    // Each box shows its own track's caption; blanks and spellings reach the controls as written.
    const std::pair<const wchar_t*, const wchar_t*> captions[] = {
        {L"ie.cookies", L"Cookies"},
        {L"windows.temp", L"Delete Windows Temporary Files "},
        {L"windows.run-history", L"Delete Run Histroy"},
        {L"windows.clipboard", L"Delete Clipbpard"},
        {L"chrome.cookies", L"Chrome Cookies"},
        {L"edge.passwords", L"Edge Passwords"},
        {L"brave.history", L"Brave History"},
    };
    for (const auto& [key, caption] : captions) EXPECT_EQ(Box(FindTrack(key)->id).Text(), caption) << ToUtf8(key);
    EXPECT_EQ(GroupCaptions(browsers.Handle()),
              (std::vector<std::wstring>{L"  Brave  ", L"  Firefox  ", L"  Google Chrome  ", L"  Internet Explorer  ",
                                         L"  Microsoft Edge  "}));
    EXPECT_EQ(GroupCaptions(windows.Handle()), std::vector<std::wstring>{L"  Windows Tracks to Erase  "});
    EXPECT_EQ(GroupCaptions(office.Handle()), std::vector<std::wstring>{L"  MS Office Tracks to Erase  "});
    EXPECT_EQ(GroupCaptions(app.Handle()), std::vector<std::wstring>{L"  Applications Tracks to Erase  "});
}

TEST_F(EraseTest, TheListHoldsCheckedTracksInTrackIdOrderWhateverTheTickOrder) {
    Box(27).Click();  // WinZip
    Box(1).Click();   // Location Bar History
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Location Bar History", L"WinZip"}));
    Box(18).SetChecked(true);
    Box(31).Click();
    Box(27).Click();  // unticked again
    EXPECT_EQ(Captions(),
              (std::vector<std::wstring>{L"Location Bar History", L"Delete Windows Temporary Files ", L"Media Player Classic"}));
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, L"Waiting"));
    EXPECT_EQ(Images(), std::vector<int>(3, 0));
    EXPECT_EQ(list.BoxOf(1), &Box(18));  // each item refers to its box
}

TEST_F(EraseTest, CheckAllAndUncheckAllWorkOnTheirOwnPanelOnly) {
    Box(22).Click();  // a track of another panel stays listed throughout
    int rebuilds = 0;
    auto rebuild = browsers.RebuildEraseList;
    browsers.RebuildEraseList = [&] {
        ++rebuilds;
        rebuild();
    };

    browsers.bCheck.Click();
    EXPECT_TRUE(browsers.bCheck.Down());
    EXPECT_EQ(browsers.bCheck.Text(), L"Uncheck All");
    EXPECT_EQ(rebuilds, 28);  // once per changed box
    ASSERT_EQ(list.JLV.Count(), 29);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(29, L"Waiting"));
    EXPECT_EQ(Captions().back(), L"Microsoft Word");

    browsers.bCheck.Click();
    EXPECT_FALSE(browsers.bCheck.Down());
    EXPECT_EQ(browsers.bCheck.Text(), L"Check All");
    EXPECT_EQ(rebuilds, 56);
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
    office.CheckBoxes().back().Click();
    office.Show();
    EXPECT_FALSE(office.bCheck.Down());
    EXPECT_EQ(office.bCheck.Text(), L"Check All");

    // With every box checked by hand and the panel not shown again, pressing the button checks nothing new.
    office.CheckBoxes().back().Click();
    office.bCheck.Click();
    EXPECT_EQ(office.bCheck.Text(), L"Uncheck All");
    EXPECT_EQ(list.JLV.Count(), 5);
}

TEST_F(EraseTest, KeepListLinksOpenTheEditorWithTheirSourceAndLightUpUnderTheMouse) {
    // A click on a label as Windows reports it to the panel.
    auto click = [&](ui::LinkLabel& link) {
        SendMessageW(browsers.Handle(), WM_COMMAND, MAKEWPARAM(0, STN_CLICKED), reinterpret_cast<LPARAM>(link.Handle()));
    };
    click(browsers.Label3);  // no editor bound yet: nothing happens
    std::vector<int> sources;
    browsers.OpenKeepListEditor = [&](int source) { sources.push_back(source); };
    click(browsers.Label3);
    click(browsers.Label1);
    click(browsers.Label2);
    EXPECT_EQ(sources, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(browsers.Label3.Text(), L"urls to keep");
    EXPECT_EQ(browsers.Label1.Text(), L"cookies to keep");
    EXPECT_EQ(browsers.Label2.Text(), L"cookies to keep");

    EXPECT_EQ(browsers.Label2.FontColor(), TfrmBrowsers::kLinkColor);
    SendMessageW(browsers.Label2.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(browsers.Label2.FontColor(), TfrmBrowsers::kLinkHotColor);
    EXPECT_EQ(browsers.Label1.FontColor(), TfrmBrowsers::kLinkColor);
    SendMessageW(browsers.Label2.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(browsers.Label2.FontColor(), TfrmBrowsers::kLinkColor);
}

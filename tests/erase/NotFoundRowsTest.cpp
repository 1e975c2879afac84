#include <gtest/gtest.h>

#include <set>
#include <string>

#include "EraseFixture.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

bool Shown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

class NotFoundRowsTest : public EraseTest {
protected:
    // Internet Explorer and Opera are not there.
    static bool Found(int trackId) {
        const std::wstring_view key = FindTrack(trackId)->key;
        return !key.starts_with(L"ie.") && !key.starts_with(L"opera.");
    }
};

// Not found: grey, said so, and out of "Check All"; the keep-list link beside such a box goes with it.
TEST_F(NotFoundRowsTest, TracksOfProgramsNotFoundAreGreyAndCheckAllPassesThemOver) {
    browsers.ShowFound(Found, false);
    moreBrowsers.ShowFound(Found, false);
    // A whole browser not there says so once, in its group's caption.
    EXPECT_EQ(browsers.Groups().front().Text(), L"  Internet Explorer (not found)  ");
    EXPECT_EQ(Box(L"ie.cookies").Text(), L"Cookies");
    EXPECT_FALSE(Box(L"ie.cookies").Enabled());
    EXPECT_EQ(Box(L"chrome.cookies").Text(), L"Chrome Cookies");
    EXPECT_TRUE(Box(L"chrome.cookies").Enabled());
    EXPECT_FALSE(Shown(browsers.Label1.Handle()));  // IE cookies to keep
    EXPECT_TRUE(Shown(browsers.Label2.Handle()));   // Firefox cookies to keep
    // The link follows the box that grew, so that they never overlap.
    EXPECT_GE(browsers.Label2.Bounds().left, Box(L"firefox.cookies").Bounds().right);

    for (TEraserPanel* panel : {static_cast<TEraserPanel*>(&browsers), static_cast<TEraserPanel*>(&moreBrowsers)}) {
        panel->bCheck.Click();
        for (const ui::CheckBox& box : panel->CheckBoxes()) EXPECT_EQ(box.Checked(), Found(box.Tag)) << box.Tag;
        EXPECT_EQ(panel->bCheck.Text(), L"Uncheck All");
    }
    size_t found = 0;
    for (const TEraserPanel* panel : {static_cast<TEraserPanel*>(&browsers), static_cast<TEraserPanel*>(&moreBrowsers)})
        for (const ui::CheckBox& box : panel->CheckBoxes()) found += Found(box.Tag);
    EXPECT_EQ(Captions().size(), found);
    for (const std::wstring& caption : Captions()) EXPECT_EQ(caption.find(L"not found"), std::wstring::npos);
}

// "Show all programs" shows every track as before, each one ticked by "Check All".
TEST_F(NotFoundRowsTest, ShowAllProgramsShowsEveryTrackAsItsCaptionSays) {
    std::vector<bool> asked;
    browsers.ShowAllProgramsClick = [&](bool all) { asked.push_back(all); };
    browsers.ShowFound(Found, false);
    browsers.chkShowAll.Click();
    EXPECT_EQ(asked, std::vector<bool>{true});
    browsers.ShowFound(Found, true);
    EXPECT_TRUE(browsers.chkShowAll.Checked());
    EXPECT_EQ(asked.size(), 1u);  // showing the choice is no click
    for (const ui::CheckBox& box : browsers.CheckBoxes()) {
        EXPECT_TRUE(box.Enabled());
        EXPECT_EQ(box.Text(), FindTrack(box.Tag)->caption);
    }
    EXPECT_EQ(browsers.Groups().front().Text(), L"  Internet Explorer  ");
    EXPECT_TRUE(Shown(browsers.Label1.Handle()));
    browsers.bCheck.Click();
    for (const ui::CheckBox& box : browsers.CheckBoxes()) EXPECT_TRUE(box.Checked());
}

// Where a group holds the tracks of several programs (Office, the applications), each box says it, even
// when none of them is there.
TEST_F(NotFoundRowsTest, ABoxOfAProgramNotFoundBesideFoundOnesSaysItItself) {
    app.ShowFound([](int) { return false; }, false);
    EXPECT_EQ(Box(L"apps.winzip").Text(), L"WinZip (not found)");
    EXPECT_EQ(app.Groups().front().Text(), L"  Applications Tracks to Erase  ");
    office.ShowFound([](int trackId) { return FindTrack(trackId)->key == L"office.word"; }, false);
    EXPECT_EQ(Box(L"office.word").Text(), L"Microsoft Word");
    EXPECT_EQ(Box(L"office.excel").Text(), L"Microsoft Excel (not found)");
    EXPECT_FALSE(Box(L"office.excel").Enabled());
    EXPECT_EQ(office.Groups().front().Text(), L"  MS Office Tracks to Erase  ");
}

}  // namespace

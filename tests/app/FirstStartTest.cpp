#include <gtest/gtest.h>
#include <shlobj.h>

#include "ProgramFixture.h"
#include "common/Sandbox.h"
#include "erase/Tracks.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

ui::CheckBox& BoxOf(TProgram& program, std::wstring_view key) {
    const int id = FindTrack(key)->id;
    for (TEraserPanel* panel : program.Panels())
        if (ui::CheckBox* box = panel->BoxOf(id)) return *box;
    throw std::out_of_range("no such track");
}

// The very first start ticks the recommended tracks of the programs found; once a selection is stored,
// the next start shows it and ticks nothing of its own.
TEST_F(ProgramTest, TheFirstStartTicksTheRecommendedTracksAndLaterStartsKeepTheUsersTicks) {
    MakeFolder(profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Google\\Chrome\\User Data\\Default");
    StartFresh();
    for (std::wstring_view key : {L"chrome.cache", L"chrome.history", L"windows.temp", L"windows.recycle-bin"})
        EXPECT_TRUE(BoxOf(*program, key).Checked()) << ToUtf8(std::wstring(key));
    for (std::wstring_view key : {L"chrome.cookies", L"chrome.passwords", L"windows.clipboard", L"opera.cache"})
        EXPECT_FALSE(BoxOf(*program, key).Checked()) << ToUtf8(std::wstring(key));
    EXPECT_FALSE(BoxOf(*program, L"opera.cache").Enabled());
    EXPECT_EQ(program->frmMoreBrowsers.Groups().front().Text(), L"  Opera (not found)  ");
    ASSERT_FALSE(Listed().empty());
    EXPECT_EQ(Listed().front(), L"Chrome Cache");

    BoxOf(*program, L"windows.temp").Click();
    dialogs.Answer(ui::MessageAnswer::Yes);
    Main().ShutdownSweepora1Click();
    program.reset();

    StartFresh();
    EXPECT_FALSE(BoxOf(*program, L"windows.temp").Checked());
    EXPECT_TRUE(BoxOf(*program, L"chrome.cache").Checked());
}

// "Show all programs" on one panel shows every panel's tracks as ones to tick, and the next start too.
TEST_F(ProgramTest, ShowAllProgramsHoldsForEveryPanelAndIsKept) {
    StartFresh();
    ASSERT_FALSE(BoxOf(*program, L"vivaldi.history").Enabled());
    program->frmOffice.chkShowAll.Click();
    for (TEraserPanel* panel : program->Panels()) {
        if (panel->chkShowAll.Handle()) {
            EXPECT_TRUE(panel->chkShowAll.Checked());
        }
        for (const ui::CheckBox& box : panel->CheckBoxes()) EXPECT_TRUE(box.Enabled()) << box.Tag;
    }
    EXPECT_EQ(BoxOf(*program, L"vivaldi.history").Text(), L"Vivaldi History");
    EXPECT_EQ(program->frmMoreBrowsers.Groups().front().Text(), L"  Opera  ");
    program.reset();

    StartFresh();
    EXPECT_TRUE(BoxOf(*program, L"vivaldi.history").Enabled());
    EXPECT_TRUE(program->frmBrowsers.chkShowAll.Checked());
}

}  // namespace

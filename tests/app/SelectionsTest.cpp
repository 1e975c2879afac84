#include <windows.h>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "app/PanelSelections.h"
#include "support/Error.h"

using namespace sweepora;
using test::ProgramTest;

namespace {

// Captions mended since earlier versions, with the names those versions stored the selections under.
struct MendedCaption {
    std::wstring_view key;
    const wchar_t *shown, *stored;
};
constexpr MendedCaption kMendedCaptions[] = {
    {L"windows.recent-documents", L"Recent Documents", L"windows_Delete Recent Documents"},
    {L"windows.run-history", L"Run History", L"windows_Delete Run Histroy"},
    {L"windows.search-history", L"Find/Search History", L"windows_Delete Find/Search History"},
    {L"windows.find-computer-history", L"Find Computers History", L"windows_Delete Find Computers History"},
    {L"windows.temp", L"Windows Temporary Files", L"windows_Delete Windows Temporary Files "},
    {L"windows.recycle-bin", L"Recycle Bin without Recovery", L"windows_Delete Recycle Bin without Recovery"},
    {L"windows.clipboard", L"Clipboard", L"windows_Delete Clipbpard"},
    {L"windows.open-save-history", L"Windows Open-Save Dialog History",
     L"windows_Delete Windows Open-Save Dialog History"},
    {L"office.powerpoint", L"Microsoft PowerPoint", L"office_Microsoft Power Point"},
    {L"office.frontpage", L"Microsoft FrontPage", L"office_Microsoft Front Page"},
    {L"apps.winrar", L"WinRAR", L"app_WinRar"},
};

}  // namespace

TEST_F(ProgramTest, StoredValuesOfTheCookiesBoxCheckClearOrLeaveIt) {
    Start(true);
    ui::CheckBox& cookies = *program->frmBrowsers.BoxOf(2);
    // A text that is neither a yes nor a no leaves the box alone. "yes" and the empty text
    // therefore run from both states, since one row could not tell a box left alone from a box set
    // to that state.
    struct Case {
        const wchar_t* text;
        bool before, after;
    } cases[] = {{L"1", false, true},     {L"-1", false, true}, {L"2", false, true},  {L"true", false, true},
                 {L"0", true, false},     {L"false", true, false},
                 {L"yes", true, true},    {L"yes", false, false}, {L"", true, true},  {L"", false, false}};
    for (const auto& c : cases) {
        cookies.SetChecked(c.before);
        Store(L"browser_Cookies", c.text);
        Main().LoadPanelSelections();
        EXPECT_EQ(cookies.Checked(), c.after) << "text: '" << ToUtf8(c.text) << "'";
        // Cookies is the one box touched here, so the list must be exactly that entry when the box
        // ends ticked.
        EXPECT_EQ(Listed() == std::vector<std::wstring>{L"Cookies"}, c.after);  // the list follows the box
    }
}

TEST_F(ProgramTest, AValueOfAnotherKindLeavesItsBoxAndTheOthersAreStillRead) {
    DWORD number = 1;
    WriteRegData(HKEY_CURRENT_USER, kSelectionsKey, L"browser_Cookies", sizeof(number), &number, REG_DWORD);
    Store(L"windows_Delete Windows Temporary Files ", L"-1");
    Start(true);
    EXPECT_FALSE(program->frmBrowsers.BoxOf(2)->Checked());
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"Windows Temporary Files"});
}

TEST_F(ProgramTest, ClosingAfterYesStoresEveryBoxUnderItsPanelPrefixAndCaption) {
    Start();
    program->frmWindows.BoxOf(18)->Click();
    program->frmApp.BoxOf(31)->Click();
    dialogs.Answer(ui::MessageAnswer::Yes);
    Main().ShutdownSweepora1Click();

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].text.starts_with(L"Are you sure you want to exit application?\n\n"));
    EXPECT_EQ(dialogs.Shown()[0].icon, ui::MessageIcon::Confirmation);
    EXPECT_EQ(dialogs.Shown()[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(Main().Handle(), nullptr);  // closed

    TRegistry stored;
    ASSERT_TRUE(stored.OpenKeyReadOnly(kSelectionsKey));
    // One per box, the form's version mark and the window's placement (two values).
    EXPECT_EQ(stored.GetValueNames().size(), TrackCount() + 3u);
    // No rules file here: no rule tracks.
    const wchar_t* prefixes[] = {L"browser_", L"windows_", L"office_", L"app_", L"browser_"};  // More Browsers last
    for (const auto& track : TrackCatalogue()) {
        ASSERT_LT(static_cast<size_t>(track.panel), std::size(prefixes));
        std::wstring name = prefixes[static_cast<int>(track.panel)] + std::wstring(track.caption);
        // Mended captions keep the names earlier versions stored.
        for (const auto& mended : kMendedCaptions)
            if (mended.key == track.key) name = mended.stored;
        EXPECT_EQ(stored.ReadString(name), track.id == 18 || track.id == 31 ? L"-1" : L"0") << ToUtf8(name);
    }
    EXPECT_EQ(stored.ReadInteger(L"FormVersion"), 0);

    // Closing ends the program.
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ProgramTest, NoAtTheExitConfirmationKeepsTheProgramRunningAndStoresNothing) {
    StartFresh();  // nothing stored before
    program->frmWindows.BoxOf(18)->Click();
    dialogs.Answer(ui::MessageAnswer::No);
    SendMessageW(Main().Handle(), WM_CLOSE, 0, 0);  // the close box
    EXPECT_NE(Main().Handle(), nullptr);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSelectionsKey));
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(ProgramTest, AFailedWriteIsReportedAndTheWindowStaysOpen) {
    Start();
    // The key exists but this user may only read it.
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSelectionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_TRUE(test::RestrictToReading(key.get()));
    // The handle opened with full access is let go, so the program has to open the key itself
    // under the narrowed rights.
    key.reset();

    dialogs.Answer(ui::MessageAnswer::Yes);
    SendMessageW(Main().Handle(), WM_CLOSE, 0, 0);
    // The exit question and one error. No value can be written, so a single error shows that
    // saving stops at the first failure.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, L"Failed to set data for 'browser_Location Bar History'");
    EXPECT_EQ(dialogs.Shown()[1].icon, ui::MessageIcon::Error);
    EXPECT_NE(Main().Handle(), nullptr);
    EXPECT_TRUE(IsWindow(Main().Handle()));
}

// A box whose window is gone reads as unchecked: its stored value must not be overwritten with that.
TEST_F(ProgramTest, SavingTheSelectionsNeverReadsADestroyedBox) {
    Store(L"browser_Cookies", L"-1");
    Start();
    // A tick on a panel that stays alive, to show at the end that saving still works for the
    // others.
    program->frmWindows.BoxOf(18)->Click();
    program->frmBrowsers.Destroy();
    Main().SavePanelSelections();
    EXPECT_EQ(Stored(L"browser_Cookies"), L"-1");
    EXPECT_EQ(Stored(L"browser_"), std::nullopt);  // a dead box has no caption either
    // Nothing was stored for this box before, so a "0" here would mean that a destroyed box had
    // been read.
    EXPECT_EQ(Stored(L"browser_Cache (Temporary Internet Files)"), std::nullopt);
    EXPECT_EQ(Stored(L"windows_Delete Windows Temporary Files "), L"-1");
}

TEST_F(ProgramTest, MendedCaptionsAreShownAndTheirSelectionsKeepTheStoredNames) {
    const auto& cases = kMendedCaptions;
    for (const auto& c : cases) Store(c.stored, L"-1");
    Start(true);
    for (const auto& c : cases) {
        ui::CheckBox* found = nullptr;
        for (TEraserPanel* panel : program->Panels())
            if (!found) found = panel->BoxOf(FindTrack(c.key)->id);
        ASSERT_NE(found, nullptr) << ToUtf8(std::wstring(c.key));
        ui::CheckBox& box = *found;
        EXPECT_EQ(box.Text(), c.shown);
        EXPECT_TRUE(box.Checked()) << ToUtf8(c.stored);
        box.Click();  // cleared, and stored so under the old name
    }
    StoreSelection(ChosenOn(program->Panels()));
    TRegistry stored;
    ASSERT_TRUE(stored.OpenKeyReadOnly(kSelectionsKey));
    for (const auto& c : cases) {
        EXPECT_EQ(stored.ReadString(c.stored), L"0");
        // Value names are the same in any letter case: "WinRAR" has the one value of "WinRar".
        const std::wstring storedName(c.stored);
        const std::wstring shownName = storedName.substr(0, storedName.find(L'_') + 1) + c.shown;
        if (_wcsicmp(shownName.c_str(), c.stored) != 0) {
            EXPECT_FALSE(stored.ValueExists(shownName)) << ToUtf8(shownName);
        }
    }
}

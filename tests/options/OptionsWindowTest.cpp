#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "OptionsFixture.h"
#include "support/Error.h"
#include "support/FileVersion.h"

using namespace sweepora;
using test::OptionsTest;

namespace {

// The zeroed buffer makes a failed call give an empty name, so that the comparison fails cleanly;
// a name over 63 characters would be cut.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// The message is sent, not posted, so the box's or button's handler has run by the time this
// returns and the next line can check its effect. It also serves for boxes on pages that a test
// never switches to.
void Click(const ui::Control& control) { SendMessageW(control.Handle(), BM_CLICK, 0, 0); }

}  // namespace

TEST_F(OptionsTest, ThreePagesHoldEveryControlWithItsCaptionAtItsDesignValue) {
    Start();
    TfrmOptions& o = Options();
    EXPECT_EQ(o.Caption(), L"Options");
    ASSERT_EQ(o.PageControl1.PageCount(), 3);
    EXPECT_EQ(o.PageControl1.PageCaption(0), L"General");
    EXPECT_EQ(o.PageControl1.PageCaption(1), L"Security");
    EXPECT_EQ(o.PageControl1.PageCaption(2), L"Schedule");
    EXPECT_EQ(o.PageControl1.ActivePageIndex(), TfrmOptions::kGeneralPage);

    struct Placed {
        const ui::Control& control;
        int page;
        const wchar_t* caption;
    } placed[] = {{o.chkLoad, 0, L"Load Application on Windows Start"},
                  {o.chkHome, 0, L"Protect Internet Explorer Home Page "},
                  {o.HomePage, 0, L""},
                  {o.bCurrent, 0, L"Current"},
                  {o.lbShred, 1, L"Shred Algorithm to use"},
                  {o.cmbShred, 1, nullptr},
                  {o.lbTimes, 1, L"How many times to shred files"},
                  {o.TrackBar1, 1, nullptr},
                  {o.chkStart, 2, L"Erase when Windows starts"},
                  {o.chkShut, 2, L"Erase when Windows shuts down"},
                  {o.chkBrowserClose, 2, L"Erase when Browser is closed"}};
    for (const auto& p : placed) {
        EXPECT_EQ(GetParent(p.control.Handle()), o.PageControl1.Page(p.page).Handle()) << p.page;
        if (p.caption) {
            EXPECT_EQ(p.control.Text(), p.caption);
        }
    }
    EXPECT_EQ(o.SpeedButton1.Text(), L"OK");
    EXPECT_EQ(o.SpeedButton2.Text(), L"Cancel");
    EXPECT_EQ(ClassOf(o.PageControl1.Handle()), L"SysTabControl32");

    for (const ui::CheckBox* box : {&o.chkLoad, &o.chkHome, &o.chkStart, &o.chkShut, &o.chkBrowserClose})
        EXPECT_FALSE(box->Checked());
    ASSERT_EQ(o.cmbShred.Count(), 3);
    EXPECT_EQ(o.cmbShred.Item(0), L"Random - One Pass");
    EXPECT_EQ(o.cmbShred.Item(1), L"Random  - Two Pass");
    EXPECT_EQ(o.cmbShred.Item(2), L"DoD 5220-22.M - Three Pass");
    EXPECT_EQ(o.cmbShred.ItemIndex(), 0);
    EXPECT_EQ(o.TrackBar1.Min(), 1);
    EXPECT_EQ(o.TrackBar1.Max(), 5);
    EXPECT_EQ(o.TrackBar1.Position(), 1);
    EXPECT_EQ(o.HomePage.Text(), L"");
    EXPECT_FALSE(o.HomePage.Enabled());
    EXPECT_FALSE(o.bCurrent.Enabled());
}

TEST_F(OptionsTest, PagesSwitchAndTheControlsFollowTheirBoxAndPosition) {
    Start();
    TfrmOptions& o = Options();
    ShowOptions([&](TfrmOptions& shown) {
        // A tab picked by the user shows its page alone.
        TabCtrl_SetCurFocus(shown.PageControl1.Handle(), TfrmOptions::kSchedulePage);
        // TabCtrl_SetCurFocus makes the tab control send its selection notifications, as a user's
        // click does; TabCtrl_SetCurSel sends none, and the page would not follow.
        EXPECT_EQ(shown.PageControl1.ActivePageIndex(), TfrmOptions::kSchedulePage);
        // IsWindowVisible is true only if all parents are visible as well, so this check needs the
        // window to be really showing, not just created.
        EXPECT_TRUE(IsWindowVisible(shown.chkShut.Handle()));
        EXPECT_FALSE(IsWindowVisible(shown.chkLoad.Handle()));

        // The box starts unchecked: the first click ticks it and enables both controls, the second
        // takes that back.
        Click(shown.chkHome);
        EXPECT_TRUE(shown.HomePage.Enabled());
        EXPECT_TRUE(shown.bCurrent.Enabled());
        Click(shown.chkHome);
        EXPECT_FALSE(shown.HomePage.Enabled());
        EXPECT_FALSE(shown.bCurrent.Enabled());

        // The positions go up and down, so the marked range is seen to shrink as well as grow; it
        // begins at the minimum, 1, and ends at the position, 1 to 4 and then 1 to 2.
        for (int position : {4, 2, 5}) {
            shown.TrackBar1.SetPosition(position);
            EXPECT_EQ(shown.TrackBar1.SelectionStart(), 1);
            EXPECT_EQ(shown.TrackBar1.SelectionEnd(), position);
        }
    });
    // The script pressed neither button, so ShowOptions cancelled for it and the 5 set last went
    // back to 1.
    EXPECT_EQ(o.TrackBar1.Position(), 1);  // ended by Cancel
}

TEST_F(OptionsTest, StoredValuesAreRestoredAtCreationAndUnconvertibleOnesLeaveTheirControls) {
    // The boxes accept more than one spelling of true: letter case does not matter, and "-1"
    // counts as well.
    StoreOption(L"chkLoad_Checked", L"True");
    StoreOption(L"chkHome_Checked", L"true");
    StoreOption(L"chkStart_Checked", L"-1");
    StoreOption(L"chkShut_Checked", L"False");
    StoreOption(L"chkBrowserClose_Checked", L"True");
    StoreOption(L"cmbShred_ItemIndex", L"2");
    StoreOption(L"TrackBar1_Position", L"4");
    StoreOption(L"HomePage_Text", L"http://home.example/");
    Start();
    TfrmOptions& o = Options();
    EXPECT_TRUE(o.chkLoad.Checked());
    EXPECT_TRUE(o.chkHome.Checked());
    EXPECT_TRUE(o.chkStart.Checked());
    EXPECT_FALSE(o.chkShut.Checked());
    EXPECT_TRUE(o.chkBrowserClose.Checked());
    EXPECT_EQ(o.cmbShred.ItemIndex(), 2);
    EXPECT_EQ(o.TrackBar1.Position(), 4);
    EXPECT_EQ(o.TrackBar1.SelectionEnd(), 4);
    EXPECT_EQ(o.HomePage.Text(), L"http://home.example/");
    EXPECT_TRUE(o.HomePage.Enabled());  // the restored guard box ran its handler
    EXPECT_TRUE(o.bCurrent.Enabled());

    // Values that do not convert leave each control as it is; each showing reads the values again.
    program.reset();
    // These must be stored after program.reset(): the window was never shown in the first run, so
    // the ending program writes its controls' values and would overwrite them. Each text fails in
    // its own way, such as an unknown word or a list index of 3 where the last item is 2.
    StoreOption(L"chkLoad_Checked", L"yes");
    StoreOption(L"chkHome_Checked", L"");
    StoreOption(L"cmbShred_ItemIndex", L"3");
    StoreOption(L"TrackBar1_Position", L"two");
    DWORD number = 1;
    // StoreOption writes text only. A number of 1 under the right name is not taken for true, as
    // the value has the wrong registry type.
    ASSERT_TRUE(WriteRegData(HKEY_CURRENT_USER, OptionsKeyPath(), L"chkStart_Checked", sizeof(number), &number,
                             REG_DWORD));
    Start();
    EXPECT_FALSE(Options().chkLoad.Checked());
    EXPECT_FALSE(Options().chkHome.Checked());
    EXPECT_FALSE(Options().chkStart.Checked());
    // An index out of range is refused and leaves the first item chosen, whereas a track bar
    // position out of range is limited: the 9 stored below becomes 5.
    EXPECT_EQ(Options().cmbShred.ItemIndex(), 0);
    EXPECT_EQ(Options().TrackBar1.Position(), 1);
    // Still readable in the registry, so the failures around it did not stop the other values from
    // being restored.
    EXPECT_TRUE(Options().chkBrowserClose.Checked());

    StoreOption(L"chkLoad_Checked", L"TRUE");
    StoreOption(L"cmbShred_ItemIndex", L"1");
    StoreOption(L"TrackBar1_Position", L"9");  // kept inside the range
    ShowOptions([](TfrmOptions& shown) {
        EXPECT_TRUE(shown.chkLoad.Checked());
        EXPECT_EQ(shown.cmbShred.ItemIndex(), 1);
        EXPECT_EQ(shown.TrackBar1.Position(), 5);
    });
}

TEST_F(OptionsTest, CancelPutsEveryControlBackAndKeepsTheStoredValues) {
    StoreOption(L"chkHome_Checked", L"True");
    StoreOption(L"chkShut_Checked", L"True");
    StoreOption(L"cmbShred_ItemIndex", L"1");
    StoreOption(L"TrackBar1_Position", L"3");
    StoreOption(L"HomePage_Text", L"http://home.example/");
    StoreOption(L"FormVersion", L"0");
    Start();
    ShowOptions([](TfrmOptions& o) {
        // Every control is moved away from its present state, so one that is forgotten when the
        // values are put back shows up below. chkHome and chkShut were restored as ticked, so
        // their clicks untick them.
        Click(o.chkLoad);
        Click(o.chkHome);
        Click(o.chkStart);
        Click(o.chkShut);
        Click(o.chkBrowserClose);
        o.cmbShred.SetItemIndex(2);
        o.TrackBar1.SetPosition(5);
        o.HomePage.SetText(L"http://other.example/");
        Click(o.SpeedButton2);
        EXPECT_EQ(o.ModalResult(), ui::mrCancel);
    });
    TfrmOptions& o = Options();
    // chkLoad, chkStart and chkBrowserClose have no stored value in this test, and must return to
    // unchecked all the same.
    EXPECT_FALSE(o.chkLoad.Checked());
    EXPECT_TRUE(o.chkHome.Checked());
    // The click had disabled the field; putting chkHome back must enable it again, not just
    // restore the tick.
    EXPECT_TRUE(o.HomePage.Enabled());
    EXPECT_FALSE(o.chkStart.Checked());
    EXPECT_TRUE(o.chkShut.Checked());
    EXPECT_FALSE(o.chkBrowserClose.Checked());
    EXPECT_EQ(o.cmbShred.ItemIndex(), 1);
    EXPECT_EQ(o.TrackBar1.Position(), 3);
    EXPECT_EQ(o.TrackBar1.SelectionEnd(), 3);
    EXPECT_EQ(o.HomePage.Text(), L"http://home.example/");
    EXPECT_FALSE(o.StorageActive());

    // Nothing was written, and the effects follow the values put back.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsKeyPath()));
    // The six values are those stored at the top. A save would have added the three missing boxes
    // and made it nine, so the count shows that nothing was written, here and again after the
    // program's end.
    EXPECT_EQ(registry.GetValueNames().size(), 6u);
    EXPECT_EQ(StoredOption(L"cmbShred_ItemIndex"), L"1");
    EXPECT_EQ(StoredOption(L"TrackBar1_Position"), L"3");
    // chkLoad and chkBrowserClose were ticked during the showing; applying those ticks would have
    // left an autorun value and a running timer.
    EXPECT_EQ(AutorunValue(), std::nullopt);
    EXPECT_FALSE(program->frmMain.TimerApp.Enabled());

    // Nor at the end of the program, the window having been shown.
    program.reset();
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsKeyPath()));
    EXPECT_EQ(registry.GetValueNames().size(), 6u);
}

TEST_F(OptionsTest, OkAndTheCloseBoxWriteEveryValueAndApplyThem) {
    Start();
    ShowOptions([](TfrmOptions& o) {
        Click(o.chkLoad);
        Click(o.chkHome);
        Click(o.chkBrowserClose);
        o.cmbShred.SetItemIndex(2);
        o.TrackBar1.SetPosition(4);
        // The blanks and the tab around the address are there to tell the stored text, which is
        // trimmed, from the control's text, which is not.
        o.HomePage.SetText(L"  http://home.example/ \t");
        Click(o.SpeedButton1);
        EXPECT_EQ(o.ModalResult(), ui::mrOk);
    });
    struct Expected {
        const wchar_t* name;
        const wchar_t* text;
    } expected[] = {{L"chkLoad_Checked", L"True"},     {L"chkHome_Checked", L"True"},
                    {L"chkStart_Checked", L"False"},   {L"chkShut_Checked", L"False"},
                    {L"chkBrowserClose_Checked", L"True"}, {L"cmbShred_ItemIndex", L"2"},
                    {L"TrackBar1_Position", L"4"},     {L"HomePage_Text", L"http://home.example/"},
                    {L"FormVersion", L"0"}};
    for (const auto& e : expected) EXPECT_EQ(StoredOption(e.name), e.text) << ToUtf8(e.name);
    EXPECT_EQ(Options().HomePage.Text(), L"  http://home.example/ \t");  // the control keeps what was typed
    // The effects of two of the ticks: chkLoad gives the autorun value, chkBrowserClose the timer
    // that polls every 2000 ms.
    EXPECT_EQ(AutorunValue(), AutorunCommand(ProgramFilePath()));
    EXPECT_TRUE(program->frmMain.TimerApp.Enabled());
    EXPECT_EQ(program->frmMain.TimerApp.Interval(), 2000u);

    // The close box is a close other than "Cancel": the values are written.
    ShowOptions([](TfrmOptions& o) {
        // Both boxes are still ticked from the first showing, so these clicks untick them and
        // their effects must go away.
        Click(o.chkLoad);
        Click(o.chkBrowserClose);
        SendMessageW(o.Handle(), WM_CLOSE, 0, 0);
        // Checked inside the script, before ShowOptions hides the window itself, so it is the
        // close message that hid it.
        EXPECT_FALSE(o.Visible());
    });
    EXPECT_EQ(StoredOption(L"chkLoad_Checked"), L"False");
    EXPECT_EQ(StoredOption(L"chkBrowserClose_Checked"), L"False");
    EXPECT_EQ(AutorunValue(), std::nullopt);
    EXPECT_FALSE(program->frmMain.TimerApp.Enabled());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(OptionsTest, AtProgramEndWhatIsStoredIsWrittenBackWholeOnlyWhenTheWindowWasNeverShown) {
    StoreOption(L"TrackBar1_Position", L"3");
    StoreOption(L"cmbShred_ItemIndex", L"x");
    Start();
    EXPECT_EQ(StoredOption(L"chkLoad_Checked"), std::nullopt);  // nothing written at start
    program.reset();
    EXPECT_EQ(StoredOption(L"TrackBar1_Position"), L"3");
    EXPECT_EQ(StoredOption(L"cmbShred_ItemIndex"), L"0");  // what the control held
    EXPECT_EQ(StoredOption(L"chkLoad_Checked"), L"False");
    EXPECT_EQ(StoredOption(L"FormVersion"), L"0");

    // A value the console program changed while the program ran is kept, not the one read at start.
    Start();
    StoreOption(L"TrackBar1_Position", L"5");
    program.reset();
    EXPECT_EQ(StoredOption(L"TrackBar1_Position"), L"5");

    // The end of the Windows session ends the program the same way.
    RegDeleteTreeW(HKEY_CURRENT_USER, OptionsKeyPath().c_str());
    Start();
    SendMessageW(Main().Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(StoredOption(L"TrackBar1_Position"), L"1");
    EXPECT_EQ(Main().Handle(), nullptr);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(OptionsTest, CurrentCopiesThePresentStartPage) {
    Start();
    TfrmOptions& o = Options();
    // Some text has to be there first, to show that a missing key replaces it rather than leaving
    // it alone.
    o.HomePage.SetText(L"http://typed.example/");
    o.bCurrentClick();  // no Internet Explorer key
    EXPECT_EQ(o.HomePage.Text(), L"");

    const std::wstring main = L"Software\\Microsoft\\Internet Explorer\\Main";
    // 420 characters, longer than MAX_PATH, so a start page read into a buffer of that size would
    // come back cut or not at all.
    std::wstring longPage = L"http://long.example/" + std::wstring(400, L'a');
    for (const std::wstring& page : {std::wstring(L"http://start.example/"), longPage}) {
        WriteRegString(HKEY_CURRENT_USER, main, L"Start Page", page);
        o.bCurrentClick();
        EXPECT_EQ(o.HomePage.Text(), page);
    }
    // The key stays and only the value goes, which must give the same result as having no key.
    DeleteRegValue(HKEY_CURRENT_USER, main, L"Start Page");
    o.bCurrentClick();
    EXPECT_EQ(o.HomePage.Text(), L"");
}

TEST_F(OptionsTest, AFailedWriteIsShownAndTheWindowClosesAndAppliesAllTheSame) {
    Start();
    // The key exists but lets nobody write.
    UniqueRegKey key;
    // Opened with full access before the restriction. Rights are checked when a key is opened, so
    // this handle can still change the key's permissions at the end of the test, while the
    // program's later attempt to write is refused.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, OptionsKeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_TRUE(test::RestrictToReading(key.get()));

    ShowOptions([](TfrmOptions& o) {
        Click(o.chkLoad);
        Click(o.SpeedButton1);
    });
    // A single message for the whole save, although OK has several values to write.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].icon, ui::MessageIcon::Error);
    EXPECT_FALSE(Options().Visible());
    EXPECT_EQ(AutorunValue(), AutorunCommand(ProgramFilePath()));  // applied all the same
    // Confirms that the restriction held; the autorun value above therefore came from the controls
    // and not from anything stored.
    EXPECT_EQ(StoredOption(L"chkLoad_Checked"), std::nullopt);

    ASSERT_TRUE(GrantCurrentUserFullAccess(key.get()));  // so that the sandbox can be removed
}

// The folder and the last extension are dropped, nothing more: "my.tool.exe" gives "my.tool", the
// dot in the folder "a.b" is not taken for an extension, and a name without one is used whole.
TEST(OptionsStorage, TheKeyIsNamedAfterTheProgramFilesBaseName) {
    struct Case {
        const wchar_t* file;
        const wchar_t* key;
    } cases[] = {{L"C:\\Program Files\\Sweepora\\Sweepora.exe", L"Software\\Sweepora\\Settings"},
                 {L"C:\\Tools\\Sweep Copy.exe", L"Software\\Sweep Copy\\Settings"},
                 {L"D:\\a.b\\my.tool.exe", L"Software\\my.tool\\Settings"},
                 {L"C:\\Tools\\noextension", L"Software\\noextension\\Settings"}};
    for (const auto& c : cases) EXPECT_EQ(OptionsKeyPathFor(c.file), c.key);
    // Here the program file is the test executable itself, so this expectation depends on its
    // name, options_tests.
    EXPECT_EQ(OptionsKeyPath(), L"Software\\options_tests\\Settings");
}

TEST_F(OptionsTest, TheRealModalShowingTakesClicksAndEndsWithOK) {
    Start();
    auto scripted = ui::SetShowModalHandler({});  // the real modal loop for once
    // What the user does, queued for the loop: tick "Load Application on Windows Start", then press OK.
    PostMessageW(Options().chkLoad.Handle(), BM_CLICK, 0, 0);
    // Posted messages wait in the queue in their order until the modal loop takes them: first the
    // tick, then OK. Sent ones would be handled before the window shows. Without the OK click the
    // next call would not return.
    PostMessageW(Options().SpeedButton1.Handle(), BM_CLICK, 0, 0);
    Main().pSettingsItems0Click();
    // The fixture's own handler goes back in, since ShowOptions depends on it.
    ui::SetShowModalHandler(std::move(scripted));

    EXPECT_EQ(Options().ModalResult(), ui::mrOk);
    EXPECT_FALSE(Options().Visible());
    // The main window has to accept input again once the modal showing is over.
    EXPECT_TRUE(Main().Enabled());
    EXPECT_EQ(StoredOption(L"chkLoad_Checked"), L"True");
    EXPECT_EQ(AutorunValue(), AutorunCommand(ProgramFilePath()));
}

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "common/Clipboard.h"
#include "options/OptionsStorage.h"

using namespace sweepora;
using test::ProgramTest;

TEST_F(ProgramTest, WithoutParametersTheStoredSelectionIsListedAndTheWindowIsToBeShown) {
    Store(L"app_WinZip", L"-1");
    Store(L"browser_Firefox Cache", L"-1");
    Store(L"office_Microsoft Word", L"0");
    Start(false);
    EXPECT_TRUE(program->ShowMainForm);
    EXPECT_FALSE(Main().Visible());  // shown by the message loop's start, not by the creation
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Firefox Cache", L"WinZip"}));
    EXPECT_EQ(Main().HostedWindow(), &program->frmStart);
    EXPECT_EQ(Main().panMain.Front(), &program->frmStart);
    EXPECT_TRUE(GetWindowLongW(program->frmStart.Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(GetParent(program->frmStart.Handle()), Main().panMain.Handle());
    EXPECT_FALSE(Main().TrayIcon1.LastBalloon().has_value());  // nothing erased
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Waiting");
}

TEST_F(ProgramTest, WithParametersTheWindowStaysHiddenAndErasesOnlyWhenAskedTo) {
    Store(L"windows_Delete Clipbpard", L"-1");
    Start(true);
    EXPECT_FALSE(program->ShowMainForm);
    EXPECT_FALSE(Main().Visible());
    EXPECT_FALSE(Main().TrayIcon1.LastBalloon().has_value());  // "Erase when Windows starts" is off

    program->Settings.eraseOnWindowsStart = true;
    Main().StartUpSequence(true);
    EXPECT_FALSE(program->ShowMainForm);
    ASSERT_TRUE(Main().TrayIcon1.LastBalloon().has_value());
    EXPECT_EQ(Main().TrayIcon1.LastBalloon()->text, L"Wiping your history tracks...");
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Completed.");

    // Without parameters nothing is erased, whatever the option says.
    program->frmStart.ResetStatuses();
    program->ShowMainForm = false;
    Main().StartUpSequence(false);
    EXPECT_TRUE(program->ShowMainForm);
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Waiting");
}

TEST_F(ProgramTest, ShowingTheMainWindowBringsBackTheStoredSelectionAndTheListInFront) {
    Store(L"browser_Cookies", L"-1");
    Start();
    Main().pEncryptItems1Click();  // the Windows panel in front
    program->frmBrowsers.BoxOf(2)->Click();
    program->frmBrowsers.BoxOf(3)->Click();
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"Cache (Temporary Internet Files)"});

    Main().Show();
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Cookies", L"Cache (Temporary Internet Files)"}));
    EXPECT_EQ(Main().panMain.Front(), &program->frmStart);
    auto& hosted = Main().panMain.Hosted();
    EXPECT_NE(std::find(hosted.begin(), hosted.end(), &program->frmJunk), hosted.end());
    // The list lies above every other hosted window.
    EXPECT_EQ(GetWindow(Main().panMain.Handle(), GW_CHILD), program->frmStart.Handle());
}

TEST_F(ProgramTest, TheWindowsExistOnceEachOfItsOwnClass) {
    Start();
    auto className = [](HWND hwnd) {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        return std::wstring(name);
    };
    EXPECT_EQ(className(Main().Handle()), L"TfrmMain");
    EXPECT_EQ(className(program->frmBrowsers.Handle()), L"TfrmBrowsers");
    EXPECT_EQ(className(program->frmWindows.Handle()), L"TfrmWindows");
    EXPECT_EQ(className(program->frmJunk.Handle()), L"TfrmJunk");
    EXPECT_EQ(className(program->frmOffice.Handle()), L"TfrmOffice");
    EXPECT_EQ(className(program->frmApp.Handle()), L"TfrmApp");
    EXPECT_EQ(className(program->frmStart.Handle()), L"TfrmStart");
    EXPECT_EQ(className(program->frmAbout.Handle()), L"TfrmAbout");
    EXPECT_EQ(className(program->frmOptions.Handle()), L"TfrmOptions");
    EXPECT_EQ(className(program->frmStartup.Handle()), L"TfrmStartup");
    // The Options hold the controls the runs read, at their design values.
    EXPECT_FALSE(program->frmOptions.chkStart.Checked());
    EXPECT_EQ(program->frmOptions.chkStart.Text(), L"Erase when Windows starts");
    EXPECT_EQ(program->frmOptions.cmbShred.ItemIndex(), 0);
    EXPECT_EQ(program->frmOptions.cmbShred.Item(0), L"Random - One Pass");
    EXPECT_EQ(program->frmOptions.cmbShred.Item(1), L"Random  - Two Pass");
    EXPECT_EQ(program->frmOptions.cmbShred.Item(2), L"DoD 5220-22.M - Three Pass");
    EXPECT_EQ(program->frmOptions.TrackBar1.Position(), 1);
    EXPECT_EQ(program->frmOptions.TrackBar1.Min(), 1);
    EXPECT_EQ(program->frmOptions.TrackBar1.Max(), 5);
}

// Another program holds the clipboard when Windows starts the program: the clipboard track of the erase at
// start fails, its row says why (no message box stops the start), and the program goes on with its tray,
// its watch and its list.
TEST_F(ProgramTest, AnErrorInTheEraseAtStartIsReportedAndTheProgramGoesOn) {
    Store(L"windows_Delete Clipbpard", L"-1");
    WriteRegString(HKEY_CURRENT_USER, OptionsKeyPath(), L"chkStart_Checked", L"True");
    WriteRegString(HKEY_CURRENT_USER, OptionsKeyPath(), L"chkBrowserClose_Checked", L"True");
    test::ClipboardHolder holder;
    ASSERT_TRUE(holder.Holds());
    Start(true);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Failed: Cannot open clipboard");
    EXPECT_FALSE(program->ShowMainForm);
    EXPECT_TRUE(IsWindow(Main().Handle()));
    EXPECT_TRUE(IsWindow(program->frmStartup.Handle()));
    EXPECT_TRUE(program->frmMain.TimerApp.Enabled());  // the browser watch is on
    // The run's end steps were taken.
    EXPECT_FALSE(Main().EraseRunning());
    EXPECT_TRUE(Main().GBar.Enabled());
    EXPECT_TRUE(Main().ClearSelected2.visible);
    EXPECT_FALSE(Main().CancelErasing1.visible);
}

#include <gtest/gtest.h>

#include <oleacc.h>
#include <shlobj.h>

#include "ProgramFixture.h"
#include "erase/EraseConfirmation.h"
#include "common/ProjectVersion.h"
#include "erase/Tracks.h"
#include "support/WebSite.h"
#include "common/Clipboard.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using test::ProgramTest;

TEST_F(ProgramTest, GroupBarItemsBringTheirWindowsToTheFront) {
    Start();
    struct Case {
        int group, item;
        ui::Window* window;
    } cases[] = {{1, 0, &program->frmBrowsers}, {1, 1, &program->frmMoreBrowsers}, {1, 2, &program->frmWindows},
                 {1, 3, &program->frmOffice},   {1, 4, &program->frmApp},          {1, 5, &program->frmRules},
                 {3, 0, &program->frmJunk},     {3, 1, &program->frmStartup},      {0, 0, &program->frmStart}};
    for (const auto& c : cases) {
        Main().GBar.Click(c.group, c.item);
        EXPECT_EQ(Main().HostedWindow(), c.window);
        EXPECT_EQ(GetWindow(Main().panMain.Handle(), GW_CHILD), c.window->Handle());
        EXPECT_EQ(GetParent(c.window->Handle()), Main().panMain.Handle());
        EXPECT_FALSE(GetWindowLongW(c.window->Handle(), GWL_STYLE) & WS_CAPTION);
    }
    Main().GBar.Click(2, 0);
    Main().GBar.Click(4, 3);
    ASSERT_EQ(modal.Shown().size(), 2u);
    EXPECT_EQ(modal.Shown()[0], &program->frmOptions);
    EXPECT_EQ(modal.Shown()[1], &program->frmAbout);
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ProgramTest, StartupManagerShowsTheStartupEntriesWhenPicked) {
    Start();
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Picked", L"picked.exe");
    Main().GBar.Click(3, 1);
    const ui::ListView& list = program->frmStartup.frameStartup1->lv;
    bool listed = false;
    for (int row = 0; row < list.Count(); ++row) listed = listed || list.ItemText(row) == L"Picked";
    EXPECT_TRUE(listed);
}

// Each opening lists the entries once: a listing that fails reports it once, not twice.
TEST_F(ProgramTest, EachOpeningOfTheStartupManagerListsTheEntriesOnce) {
    Start();
    int listings = 0;
    program->frmStartup.frameStartup1->List.ScheduledTasks = [&] {
        ++listings;
        return std::vector<TScheduledTask>{};
    };
    Main().GBar.Click(3, 1);
    EXPECT_EQ(listings, 1);
    Main().GBar.Click(3, 0);
    Main().GBar.Click(3, 1);
    EXPECT_EQ(listings, 2);
}

TEST_F(ProgramTest, StartErasingResetsTheListWithoutErasing) {
    Start();
    program->frmWindows.BoxOf(14)->Click();
    program->frmWindows.BoxOf(16)->Click();
    Main().RunEraseList();
    Main().pEncryptItems1Click();
    Main().RzGroup1Items0Click();
    EXPECT_EQ(Main().panMain.Front(), &program->frmStart);
    for (int item = 0; item < 2; ++item) {
        EXPECT_EQ(program->frmStart.JLV.ItemText(item, 1), L"Waiting");
        EXPECT_EQ(program->frmStart.JLV.ImageIndex(item), 0);
    }
}

TEST_F(ProgramTest, WhileTheJunkRemoverScansOnlyTheHelpCommandsWork) {
    Start();
    program->frmOffice.BoxOf(22)->Click();
    Main().JunkScanRunning = true;
    for (int group = 0; group < 4; ++group)
        for (size_t item = 0; item < Main().GBar.Groups()[group].items.size(); ++item)
            Main().GBar.Click(group, static_cast<int>(item));
    Main().ClearSelected2Click();

    ASSERT_EQ(dialogs.Shown().size(), 12u);  // eleven group bar items and "Clear Selected"
    for (const auto& shown : dialogs.Shown()) {
        EXPECT_EQ(shown.text, L"Stop scanning files before you continue.");
        EXPECT_EQ(shown.icon, ui::MessageIcon::Information);
        EXPECT_EQ(shown.buttons, ui::MessageButtons::Ok);
    }
    EXPECT_EQ(Main().panMain.Front(), &program->frmStart);  // nothing brought forward
    EXPECT_TRUE(modal.Shown().empty());
    EXPECT_FALSE(Main().TrayIcon1.LastBalloon().has_value());  // nothing erased
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Waiting");

    dialogs.Clear();
    for (int item = 0; item < 4; ++item) Main().GBar.Click(4, item);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(shell.Opened().size(), 3u);
    EXPECT_EQ(modal.Shown().size(), 1u);
}

TEST_F(ProgramTest, HelpCommandsOpenTheVendorsPages) {
    Start();
    Main().pHelpItems0Click();
    Main().pHelpItems1Click();
    Main().pHelpItems2Click();
    Main().CheckForUpdates1Click();
    // The test program has no version resource: the version text is empty.
    EXPECT_EQ(shell.Opened(), (std::vector<std::wstring>{WebPage(L"onlinehelp.php"), WebPage(L"csupdate.php?ver="),
                                                         WebPage(), WebPage(L"csupdate.php?ver=")}));
    EXPECT_EQ(WebPage(L"onlinehelp.php"), L"http://" + WebAddress() + L"/onlinehelp.php");
}

TEST_F(ProgramTest, ClearSelectedErasesTheListFromTheTrayWithTheMainWindowHidden) {
    Start(true);
    program->frmApp.BoxOf(29)->Click();
    program->frmApp.BoxOf(30)->Click();
    Main().RunEraseList();
    bool looked = false;
    test::ProcessMessagesHook hook([&] {
        if (looked) return;
        looked = true;
        // The main window's group bar and tray menu follow the run.
        EXPECT_TRUE(Main().EraseRunning());
        EXPECT_FALSE(Main().GBar.Enabled());
        EXPECT_FALSE(Main().ClearSelected2.visible);
        EXPECT_FALSE(Main().ClearAllHistory1.visible);
        EXPECT_TRUE(Main().CancelErasing1.visible);
        EXPECT_FALSE(program->frmStart.btnStart.Visible());
        EXPECT_EQ(program->frmStart.JLV.ItemText(1, 1), L"Waiting");  // reset first, as "Start Erasing" does
        Main().CancelErasing1.Click();
    });
    Main().PopupMenu1.Items()[2].Click();  // "Clear Selected"
    EXPECT_TRUE(looked);
    EXPECT_TRUE(CancelRequested);
    EXPECT_FALSE(Main().Visible());
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Completed.");
    EXPECT_EQ(program->frmStart.JLV.ItemText(1, 1), L"Not run: canceled");
    EXPECT_TRUE(Main().GBar.Enabled());
    EXPECT_TRUE(Main().ClearSelected2.visible);
    EXPECT_FALSE(Main().CancelErasing1.visible);
}

TEST_F(ProgramTest, RunsEraseWithTheMainWindowsEngineAndItsSettings) {
    Start(true, true);
    const wchar_t typed[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
    WriteRegString(HKEY_CURRENT_USER, typed, L"url1", L"http://tracked.example/");
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\url_ie", L"http://kept.example", L"");
    WriteRegString(HKEY_CURRENT_USER, typed, L"url2", L"http://kept.example/");
    program->frmBrowsers.BoxOf(1)->Click();  // "Location Bar History": registry only
    program->Settings.shredPasses = 3;
    Main().ClearSelected2Click();

    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Completed.");
    EXPECT_EQ(Main().Dustvane1.WipePasses, 3);
    // The keep list was read from the program's key: only the kept address is left.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(typed));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::wstring>{L"url1"});
    EXPECT_EQ(registry.ReadString(L"url1"), L"http://kept.example/");
}

TEST_F(ProgramTest, ClearAllHistoryFromTheTrayReportsInBalloons) {
    Start(true);
    int tasks = 0;
    Main().TrayIcon1.OnBalloonShow = [&](const ui::Balloon& balloon) { tasks += balloon.title == L"Task"; };
    Main().ClearAllHistory1.Click();
    // Asked first; then every track of the programs found here (Windows' own in this empty profile).
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, AllTracksQuestion(program->Eraser.AllHistoryTracks()));
    EXPECT_EQ(tasks, static_cast<int>(program->Eraser.AllHistoryTracks().size()));
    EXPECT_EQ(Main().TrayIcon1.LastBalloon()->text, L"Completed.");
    EXPECT_FALSE(Main().TrayIcon1.CurrentBalloon().has_value());
}

// "Clear All History" erases for real, with the main window's engine, whatever the boxes say: traces of
// every panel go, and what is not a trace stays.
TEST_F(ProgramTest, ClearAllHistoryErasesTheTracksOfEveryPanelOnASeededProfile) {
    const std::wstring explorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
    const std::wstring typed = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
    WriteRegString(HKEY_CURRENT_USER, typed, L"url1", L"http://visited.example/");  // Browsers
    const std::wstring firefox = profile.Folder(CSIDL_APPDATA) + L"\\Mozilla\\Firefox\\Profiles\\a.default";
    test::MakeFolder(firefox + L"\\Cache");
    for (const wchar_t* file : {L"prefs.js", L"user.js", L"history.dat", L"cookies.txt"})
        test::WriteFileBytes(firefox + L"\\" + file, "x");
    WriteRegString(HKEY_CURRENT_USER, explorer + L"RunMRU", L"a", L"secret.exe\\1");  // Windows
    const std::wstring recent = profile.Folder(CSIDL_RECENT) + L"\\report.lnk";
    const std::wstring temp = profile.Folder(kTempFolder) + L"\\setup.tmp";
    test::WriteFileBytes(recent, "shortcut");
    test::WriteFileBytes(temp, "temporary");
    ASSERT_TRUE(test::PutTextOnClipboard(L"copied secret"));
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\11.0\\Word\\Data", L"Settings", L"mru");  // Office
    WriteRegString(HKEY_CURRENT_USER, L"Software\\WinRAR\\ArcHistory", L"0", L"C:\\secret.rar");  // Applications
    // Not traces.
    const std::wstring letter = profile.Folder(CSIDL_PERSONAL) + L"\\letter.doc";
    test::WriteFileBytes(letter, "a letter");
    WriteRegString(HKEY_CURRENT_USER, explorer + L"Advanced", L"Hidden", L"1");

    Start(true, true);
    ASSERT_FALSE(program->frmBrowsers.BoxOf(1)->Checked());  // no box is checked
    Main().ClearAllHistory1.Click();

    EXPECT_EQ(Main().TrayIcon1.LastBalloon()->text, L"Completed.");
    EXPECT_EQ(dialogs.Shown().size(), 1u);  // the question before
    auto hasValue = [](const std::wstring& key, const std::wstring& name) {
        TRegistry registry;
        return registry.OpenKeyReadOnly(key) && registry.ValueExists(name);
    };
    EXPECT_FALSE(hasValue(typed, L"url1"));
    EXPECT_FALSE(test::FileExists(firefox + L"\\history.dat"));
    EXPECT_FALSE(hasValue(explorer + L"RunMRU", L"a"));
    EXPECT_FALSE(test::FileExists(recent));
    EXPECT_FALSE(test::FileExists(temp));
    EXPECT_FALSE(test::ClipboardHasText());
    EXPECT_FALSE(hasValue(L"Software\\Microsoft\\Office\\11.0\\Word\\Data", L"Settings"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\WinRAR\\ArcHistory"));
    EXPECT_EQ(test::ReadFileBytes(letter), "a letter");
    EXPECT_TRUE(hasValue(explorer + L"Advanced", L"Hidden"));
    EXPECT_TRUE(test::FileExists(firefox + L"\\prefs.js"));
}

TEST_F(ProgramTest, TheTrayIconTogglesTheWindowAndMinimizingHidesIt) {
    Start();
    Main().Show();
    auto click = [&](UINT mouse) {
        SendMessageW(Main().TrayIcon1.MessageWindow(), ui::TrayIcon::kCallbackMessage, 1, mouse);
    };
    click(WM_LBUTTONUP);
    EXPECT_FALSE(Main().Visible());
    click(WM_LBUTTONUP);
    EXPECT_TRUE(Main().Visible());
    // A double click toggles once: its first click does, the rest of it does not.
    click(WM_LBUTTONUP);
    click(WM_LBUTTONDBLCLK);
    click(WM_LBUTTONUP);
    EXPECT_FALSE(Main().Visible());

    Main().ShowSweepora1.Click();
    EXPECT_TRUE(Main().Visible());
    SendMessageW(Main().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(Main().Visible());
    Main().ShowSweepora1.Click();
    EXPECT_TRUE(Main().Visible());
    EXPECT_FALSE(IsIconic(Main().Handle()));
}

TEST_F(ProgramTest, TheAboutBoxShowsTheVersionAndLinksTheHomePage) {
    Start();
    auto& about = program->frmAbout;
    EXPECT_EQ(about.Caption(), L"About");
    EXPECT_FALSE(GetWindowLongW(about.Handle(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(about.lbVersion.Text(), L"Version " + test::MajorMinor(test::kVersion));
    EXPECT_EQ(about.lbWebSite.Text(), L"Web site:");
    EXPECT_EQ(about.lbAddress.Text(), WebAddress());
    SendMessageW(about.Handle(), WM_COMMAND, MAKEWPARAM(0, STN_CLICKED),
                 reinterpret_cast<LPARAM>(about.lbAddress.Handle()));
    EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{WebPage()});
}

TEST(AboutBox, OnlyOkClosesIt) {
    test::RegistrySandbox registry;
    TProgram program(true);
    auto& about = program.frmAbout;
    // Inside the real modal loop: the close box and Escape do nothing, "OK" ends it.
    PostMessageW(about.Handle(), WM_CLOSE, 0, 0);
    PostMessageW(about.Handle(), WM_COMMAND, IDCANCEL, 0);
    PostMessageW(about.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(about.btnOK.Handle()));
    EXPECT_EQ(ui::ShowModal(about), ui::mrOk);
    EXPECT_FALSE(about.Visible());
    EXPECT_TRUE(program.frmMain.Enabled());
}

// The navigation marks the page on show, for the eye and for a screen reader; a command that opens a dialog
// or a web page, or one refused while the junk remover scans, leaves the mark where it was.
TEST_F(ProgramTest, TheNavigationMarksThePageOnShowOnly) {
    Start();
    Main().Show();
    ui::GroupBar& bar = Main().GBar;
    IAccessible* reader = nullptr;
    ASSERT_HRESULT_SUCCEEDED(AccessibleObjectFromWindow(bar.Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                        reinterpret_cast<void**>(&reader)));
    // The readers' ids of the items in order, and which of them is read as selected.
    auto selected = [&] {
        std::vector<std::pair<int, int>> items;
        for (int group = 0; group < static_cast<int>(bar.Groups().size()); ++group)
            for (int item = 0; item < static_cast<int>(bar.Groups()[group].items.size()); ++item)
                items.push_back({group, item});
        std::vector<std::pair<int, int>> marked;
        for (size_t k = 0; k < items.size(); ++k) {
            VARIANT child{}, state{};
            child.vt = VT_I4;
            child.lVal = static_cast<LONG>(k + 1);
            EXPECT_HRESULT_SUCCEEDED(reader->get_accState(child, &state));
            if (state.lVal & STATE_SYSTEM_SELECTED) marked.push_back(items[k]);
        }
        return marked;
    };
    using Marks = std::vector<std::pair<int, int>>;
    EXPECT_EQ(bar.CurrentItem(), std::pair(0, 0)) << "the erase list is shown first";
    bar.Click(1, 2);  // "Windows"
    EXPECT_EQ(Main().panMain.Front(), &program->frmWindows);
    EXPECT_EQ(selected(), (Marks{{1, 2}}));
    bar.Click(4, 2);  // "Home Page": a web page, no page of ours
    EXPECT_EQ(shell.Opened().size(), 1u);
    EXPECT_EQ(selected(), (Marks{{1, 2}}));
    bar.Click(3, 1);  // "Startup Manager"
    EXPECT_EQ(selected(), (Marks{{3, 1}}));
    Main().JunkScanRunning = true;
    bar.Click(1, 0);  // refused
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(selected(), (Marks{{3, 1}}));
    Main().JunkScanRunning = false;
    bar.Click(0, 0);
    EXPECT_EQ(selected(), (Marks{{0, 0}}));
    reader->Release();
}

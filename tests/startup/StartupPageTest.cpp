#include "startup/StartupFixture.h"

#include "common/ScriptedDialogs.h"
#include "common/UiSeams.h"
#include "startup/AddEditForm.h"
#include "startup/StartupForm.h"
#include "support/Error.h"
#include "support/WebSite.h"
#include "ui/Dpi.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class StartupPageTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        form = std::make_unique<TfrmStartup>(nullptr);
        frame = form->frameStartup1.get();
        frame->List.ProgramFolder = programFolder;
    }
    void TearDown() override {
        form.reset();
        StartupTest::TearDown();
    }
    // The rows' captions in order.
    std::vector<std::wstring> Captions() const {
        std::vector<std::wstring> captions;
        for (int row = 0; row < frame->lv.Count(); ++row) captions.push_back(frame->lv.ItemText(row));
        return captions;
    }
    void SelectCaption(const std::wstring& caption, bool live = true) {
        for (int row = 0; row < frame->lv.Count(); ++row)
            if (frame->lv.ItemText(row) == caption && frame->List.Entries[row].Enabled == live) {
                frame->lv.Select(row);
                return;
            }
        ADD_FAILURE() << "no row " << testing::PrintToString(caption);
    }
    // Runs the editor; work does what the user does in the dialog before Save is pressed.
    void EditWith(TframeStartup::EditMode mode, const std::function<void(TfrmAddEdit&)>& work) {
        ModalRecorder modal(ui::mrCancel);
        modal.onShow = [&](ui::ModalWindow& window) {
            auto& dialog = static_cast<TfrmAddEdit&>(window);
            dialog.FormShow();
            work(dialog);
        };
        if (mode == TframeStartup::EditMode::Add)
            frame->btnAddClick();
        else
            frame->btnEditClick();
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmStartup> form;
    TframeStartup* frame = nullptr;
};

}  // namespace

TEST_F(StartupPageTest, RefreshSelectsTheSamePlaceOrTheFirstRow) {
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) SetString(HKEY_CURRENT_USER, kRunKey, name, program);
    frame->RefreshList(0);
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(frame->lv.Selected(), 0);  // nothing was selected: the first row
    frame->lv.Select(2);
    frame->RefreshList(0);
    EXPECT_EQ(frame->lv.Selected(), 2);
    for (const wchar_t* name : {L"C", L"D"}) DeleteRegValue(HKEY_CURRENT_USER, kRunKey, name);
    frame->RefreshList(0);
    EXPECT_EQ(frame->lv.Selected(), -1);  // the third row is gone
    frame->RefreshList(2);
    EXPECT_EQ(frame->lv.Selected(), 1);
}

TEST_F(StartupPageTest, RefreshKeepsOnlyTheCurrentListingsIconsBehindTheBuiltInPictures) {
    MakeShortcut(userFolder + L"\\one.lnk");
    SetString(HKEY_CURRENT_USER, kRunKey, L"Two", program);
    frame->RefreshList(0);
    int icons = frame->SmallImages.Count() - TframeStartup::kBuiltInImages;
    EXPECT_EQ(icons, 2);
    frame->RefreshList(0);
    EXPECT_EQ(frame->SmallImages.Count(), TframeStartup::kBuiltInImages + icons);
    for (int row = 0; row < frame->lv.Count(); ++row) EXPECT_GE(frame->lv.ImageIndex(row), TframeStartup::kBuiltInImages);
}

TEST_F(StartupPageTest, TheIconsFollowTheWindowsDpi) {
    // Hosted like the main window hosts it, in a top-level window that hears of the change.
    struct Host : ui::Window {
        Host() {
            ui::WindowSpec layout;
            layout.className = L"SweeporaTestStartupHost";
            layout.style = WS_POPUP;
            layout.width = 518;
            layout.height = 440;
            CreateFromSpec(layout);
        }
    } host;
    SetParent(form->Handle(), host.Handle());
    SetString(HKEY_CURRENT_USER, kRunKey, L"Two", program);
    frame->RefreshList(0);
    EXPECT_EQ(frame->SmallImages.Width(), ui::Scale(16, host.Dpi()));
    const UINT after = host.Dpi() * 3 / 2;
    RECT suggested{0, 0, ui::Scale(518, after), ui::Scale(440, after)};
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(frame->SmallImages.Width(), ui::Scale(16, after));
    EXPECT_EQ(ListView_GetImageList(frame->lv.Handle(), LVSIL_SMALL), frame->SmallImages.Handle());
    EXPECT_EQ(frame->SmallImages.Count(), TframeStartup::kBuiltInImages + 1);  // the entry's icon fetched again
    ASSERT_EQ(Captions(), std::vector<std::wstring>{L"Two"});
    EXPECT_EQ(frame->lv.ImageIndex(0), TframeStartup::kBuiltInImages);
    form.reset();  // before its host goes
}

TEST_F(StartupPageTest, DeleteAsksFirstAndSelectsTheRowAbove) {
    frame->btnDeleteClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, L"No entry is selected.");
    EXPECT_FALSE(frame->btnApply.Enabled());

    SetString(HKEY_CURRENT_USER, kRunKey, L"First", program);
    SetString(HKEY_CURRENT_USER, kWinIniKey, L"Run", L"first.exe second.exe");
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\WinIni", L"Run", L"kept.exe");
    frame->RefreshList(0);
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"First", L"Run", L"Run"}));
    frame->lv.Select(1);
    dialogs.Clear();
    dialogs.Answer(ui::MessageAnswer::Cancel);
    frame->btnDeleteClick();
    EXPECT_EQ(dialogs.Shown().at(0).text, L"Do you really want to delete this entry?");
    EXPECT_EQ(dialogs.Shown().at(0).buttons, ui::MessageButtons::YesCancel);
    EXPECT_EQ(Captions().size(), 3u);
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kWinIniKey, L"Run"), L"first.exe second.exe");
    EXPECT_TRUE(frame->btnApply.Enabled());

    frame->btnDeleteClick();  // answered Yes
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kWinIniKey, L"Run"), L"");
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"First", L"Run"}));
    EXPECT_FALSE(frame->List.Entries[1].Enabled);  // the stored one is left
    EXPECT_EQ(frame->lv.Selected(), 0);

    DeleteRegValue(HKEY_CURRENT_USER, L"Software\\Sweepora\\WinIni", L"Run");
    frame->RefreshList(0);
    frame->lv.Select(0);
    frame->btnDeleteClick();
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(frame->lv.Selected(), -1);
}

TEST_F(StartupPageTest, EditOpensOnTheEntrysLocationAndWritesWhereItWasRead) {
    frame->btnEditClick();
    EXPECT_EQ(dialogs.Shown().at(0).text, L"No entry is selected.");

    SetString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", L"Service", program);
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\User\\Run", L"Kept", L"kept.exe");
    frame->RefreshList(0);
    SelectCaption(L"Service");
    EditWith(TframeStartup::EditMode::Edit, [&](TfrmAddEdit& dialog) {
        EXPECT_EQ(dialog.GroupBox1.Text(), L"Edit startup item");
        EXPECT_EQ(dialog.cboLocation.Item(dialog.cboLocation.ItemIndex()), L"HKLM\\RunServices");
        EXPECT_EQ(dialog.txtName.Text(), L"Service");
        dialog.txtPath.SetText(L"changed.exe");
        dialog.btnDeleteClick();
    });
    EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", L"Service"),
              L"changed.exe");
    EXPECT_EQ(AddEditDialog(), nullptr);  // freed when the edit ends

    // A kept-aside entry is changed where it is kept; it does not start with Windows by an edit.
    SelectCaption(L"Kept", false);
    EditWith(TframeStartup::EditMode::Edit, [](TfrmAddEdit& dialog) {
        dialog.txtPath.SetText(L"kept-too.exe");
        dialog.btnDeleteClick();
    });
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Kept"));
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, L"Software\\Sweepora\\User\\Run", L"Kept"), L"kept-too.exe");
    EXPECT_TRUE(frame->btnApply.Enabled());
}

TEST_F(StartupPageTest, AddWritesAShortcutNamedWithItsExtension) {
    EditWith(TframeStartup::EditMode::Add, [&](TfrmAddEdit& dialog) {
        EXPECT_EQ(dialog.GroupBox1.Text(), L"Add startup item");
        EXPECT_EQ(dialog.cboLocation.ItemIndex(), -1);
        dialog.cboLocation.SetItemIndex(1);
        dialog.cboLocationChange();
        dialog.txtName.SetText(L"Tool");
        dialog.txtPath.SetText(L"\"" + program + L"\"");
        dialog.txtParam.SetText(L"-tray");
        dialog.btnDeleteClick();
    });
    EXPECT_EQ(ReadShortcut(userFolder + L"\\Tool.lnk").arguments, L"-tray");
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Tool.lnk"});
}

TEST_F(StartupPageTest, DialogLocationAndNameRules) {
    TfrmAddEdit dialog(form->Handle());
    dialog.cboLocation.SetItemIndex(8);
    dialog.cboLocationChange();
    EXPECT_EQ(dialog.txtName.Text(), L"Load");
    EXPECT_FALSE(dialog.txtName.Enabled());
    EXPECT_FALSE(dialog.txtParam.Enabled());
    dialog.cboLocation.SetItemIndex(2);
    dialog.cboLocationChange();
    EXPECT_EQ(dialog.txtName.Text(), L"Load");
    EXPECT_TRUE(dialog.txtName.Enabled());

    // The Parameters field shows the arguments of the shortcut that the name stands for.
    ASSERT_TRUE(WriteShortcut(userFolder + L"\\Tool.lnk", {program, L"-minimized"}));
    dialog.cboLocation.SetItemIndex(1);
    dialog.txtName.SetText(L"Tool.lnk");
    dialog.cboLocationChange();
    EXPECT_TRUE(dialog.txtParam.Enabled());
    EXPECT_EQ(dialog.txtParam.Text(), L"-minimized");

    struct Case {
        int location;
        std::wstring name, path, message, nameAfter;
    } cases[] = {
        {1, L"   ", L"x.exe", L"Name can not be empty!", L"   "},
        {1, L"App", L" ", L"Path can not be empty!", L"App.lnk"},
        {0, L"App.LnK", L"x.exe", L"", L"App.LnK"},
        {2, L"App", L"x.exe", L"", L"App"},
        {-1, L"App.lnk", L"x.exe", L"Location can not be empty!", L"App.lnk"},
    };
    for (const auto& c : cases) {
        dialogs.Clear();
        dialog.SetModalResult(ui::mrNone);
        dialog.cboLocation.SetItemIndex(c.location);
        dialog.txtName.SetText(c.name);
        dialog.txtPath.SetText(c.path);
        dialog.btnDeleteClick();
        EXPECT_EQ(dialog.ModalResult(), c.message.empty() ? ui::mrOk : ui::mrNone) << testing::PrintToString(c.name);
        EXPECT_EQ(dialogs.Shown().empty() ? L"" : dialogs.Shown()[0].text, c.message);
        EXPECT_EQ(dialog.txtName.Text(), c.nameAfter);
    }
}

TEST_F(StartupPageTest, SavingWithoutALocationWritesNothing) {
    EditWith(TframeStartup::EditMode::Add, [&](TfrmAddEdit& dialog) {
        dialog.txtName.SetText(L"Nowhere");
        dialog.txtPath.SetText(program);
        dialog.btnDeleteClick();
        EXPECT_EQ(dialog.ModalResult(), ui::mrNone);
    });
    frame->RefreshList(0);
    EXPECT_TRUE(Captions().empty());
    EXPECT_FALSE(FileExists(commonFolder + L"\\Nowhere.lnk"));
}

TEST_F(StartupPageTest, ContextMenuStatesFollowTheSelectedEntry) {
    SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Machine", L"\"" + program + L"\" /s");
    SetString(HKEY_CURRENT_USER, kRunKey, L"Missing", L"C:\\nowhere\\gone.exe /s");
    MakeShortcut(userFolder + L"\\linked.lnk");
    frame->RefreshList(0);
    struct Case {
        std::wstring caption;
        bool locate, openFolder, runnable;
    } cases[] = {
        {L"Machine", true, false, true},
        {L"Missing", true, false, false},
        {L"linked.lnk", false, true, true},
    };
    for (const auto& c : cases) {
        SelectCaption(c.caption);
        frame->spSkinPopupMenu3Popup();
        EXPECT_EQ(frame->LocateinRegistry1.visible, c.locate) << testing::PrintToString(c.caption);
        EXPECT_EQ(frame->OpenstertupFolder1.visible, c.openFolder) << testing::PrintToString(c.caption);
        EXPECT_EQ(frame->Run2.enabled, c.runnable) << testing::PrintToString(c.caption);
        EXPECT_EQ(frame->Properties1.enabled, c.runnable) << testing::PrintToString(c.caption);
    }
}

TEST_F(StartupPageTest, ActionsOpenFoldersPropertiesAndTheVendorsPages) {
    ShellOpenRecorder shell;
    frame->FindInformationsaboutthisprogram1Click();
    frame->btnInfoClick();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown().at(0).text, L"Select an entry to look up first.");
    EXPECT_TRUE(shell.Opened().empty());

    SetString(HKEY_CURRENT_USER, kRunKey, L"My Tool & Co", L"\"" + program + L"\" /s");
    MakeShortcut(userFolder + L"\\linked.lnk");
    frame->RefreshList(0);
    SelectCaption(L"My Tool & Co");
    frame->btnInfoClick();
    frame->Findinformationsaboutthisprogramextendedsearch1Click();
    frame->OpenPath1Click();
    frame->Properties1Click();
    SelectCaption(L"linked.lnk");
    frame->OpenstertupFolder1Click();
    EXPECT_EQ(shell.Opened(), (std::vector<std::wstring>{
                                  WebPage(L"startup-info.php?ex=1&sfile=tool.exe&sname=My%20Tool%20%26%20Co"),
                                  WebPage(L"startup-info.php?sfile=tool.exe&sname=My%20Tool%20%26%20Co"),
                                  binFolder + L"\\", userFolder}));
    EXPECT_EQ(shell.Properties(), std::vector<std::wstring>{program});
}

TEST_F(StartupPageTest, LocateInRegistryOfAStoredEntryOpensTheLiveKey) {
    ShellOpenRecorder shell;
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\LocalMachine\\Run", L"Kept", program);
    frame->RefreshList(0);
    SelectCaption(L"Kept", false);
    frame->LocateinRegistry1Click();
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit", L"LastKey"),
              L"My Computer\\HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{L"regedit.exe"});
}

namespace {

// Every key and value under a root (name, type, data) and every file under a folder (path, bytes): what an
// action changed, if anything.
void DumpKey(HKEY key, const std::wstring& path, std::vector<std::string>& into) {
    TRegistry registry(key);
    if (!registry.OpenKeyReadOnly(path)) return;
    into.push_back("key " + ToUtf8(path));
    for (const std::wstring& name : registry.GetValueNames()) {
        DWORD type = 0, size = 0;
        RegQueryValueExW(registry.CurrentKey(), name.c_str(), nullptr, &type, nullptr, &size);
        std::string data(size, '\0');
        RegQueryValueExW(registry.CurrentKey(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        into.push_back(ToUtf8(path + L"|" + name) + "|" + std::to_string(type) + "|" + data);
    }
    for (const std::wstring& sub : registry.GetKeyNames()) DumpKey(key, path.empty() ? sub : path + L"\\" + sub, into);
}

void DumpFolder(const std::wstring& folder, std::vector<std::string>& into) {
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!find) return;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            DumpFolder(path, into);
        else
            into.push_back(ToUtf8(path) + "|" + ReadFileBytes(path));
    } while (FindNextFileW(find.get(), &entry));
}

}  // namespace

TEST_F(StartupPageTest, SavingAnEntryUnchangedChangesNothing) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Plain", L"\"" + program + L"\" /tray");
    SetTyped(HKEY_LOCAL_MACHINE, kRunKey, L"Expanding", L"%SystemRoot%\\agent.exe", REG_EXPAND_SZ);
    SetString(HKEY_CURRENT_USER, kStoredRunKey, L"Plain", L"kept.exe /tray");
    SetString(HKEY_CURRENT_USER, kWinIniKey, L"Load", L"first.exe second.exe");
    MakeFolder(userFolder + L"\\Sub");
    MakeFolder(programFolder + L"data\\startup_common");
    ASSERT_TRUE(WriteShortcut(userFolder + L"\\Top.lnk", {program, L"-top", binFolder}));
    ASSERT_TRUE(WriteShortcut(userFolder + L"\\Sub\\Deep.lnk", {program, L"-deep", binFolder}));
    ASSERT_TRUE(WriteShortcut(programFolder + L"data\\startup_common\\Kept.lnk", {program, L"-kept", binFolder}));
    frame->RefreshList(0);
    ASSERT_EQ(frame->List.Entries.size(), 7u);

    for (size_t row = 0; row < frame->List.Entries.size(); ++row) {
        const TStartupObj entry = frame->List.Entries[row];
        SCOPED_TRACE(testing::PrintToString(entry.Name + L" " + entry.Location));
        std::vector<std::string> before, after;
        DumpKey(HKEY_CURRENT_USER, L"", before);
        DumpKey(HKEY_LOCAL_MACHINE, L"", before);
        DumpFolder(scratch.Path(), before);
        frame->lv.Select(int(row));
        EditWith(TframeStartup::EditMode::Edit, [](TfrmAddEdit& dialog) { dialog.btnDeleteClick(); });
        DumpKey(HKEY_CURRENT_USER, L"", after);
        DumpKey(HKEY_LOCAL_MACHINE, L"", after);
        DumpFolder(scratch.Path(), after);
        EXPECT_EQ(after, before);
        ASSERT_EQ(frame->List.Entries.size(), 7u);
    }
}

TEST_F(StartupPageTest, ReadOnlyRowsRefuseEveryChangeAndTheMenuSaysWhy) {
    SetString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run", L"Forced",
              program);
    // Our own scheduled erase is listed although no log-on starts it; another task that only runs at a
    // time is not.
    frame->List.ScheduledTasks = [] {
        return std::vector<TScheduledTask>{
            {L"\\Vendor\\At log-on", L"C:\\Vendor\\logon.exe", true, true},
            {L"\\Vendor\\Nightly", L"C:\\Vendor\\nightly.exe", true, false},
            {L"\\Sweepora\\Scheduled erase", L"\"C:\\Program Files\\Sweepora\\sweepora-cli.exe\" erase --selected --quiet",
             true, false}};
    };
    SetString(HKEY_CURRENT_USER, kRunKey, L"Plain", program);
    frame->RefreshList(0);
    for (const TStartupObj& entry : frame->List.Entries) EXPECT_NE(entry.Name, L"Nightly");
    SelectCaption(L"Scheduled erase");
    EXPECT_EQ(frame->SelectedEntry()->ReadOnlyReason,
              L"Read-only: Sweepora's erase on a schedule (change it in the Options)");
    EXPECT_EQ(frame->SelectedEntry()->Location, L"Task: \\Sweepora\\Scheduled erase");
    for (const wchar_t* name : {L"Forced", L"At log-on", L"Scheduled erase"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        SelectCaption(name);
        const TStartupObj entry = *frame->SelectedEntry();
        ASSERT_TRUE(entry.ReadOnly);
        frame->spSkinPopupMenu3Popup();
        EXPECT_TRUE(frame->ReadOnlyNote.visible);
        EXPECT_EQ(frame->ReadOnlyNote.caption, entry.ReadOnlyReason);
        for (const ui::MenuItem* item :
             {&frame->Delete1, &frame->SwitchOff1, &frame->SwitchOn1, &frame->KeepAside1, &frame->Restore1})
            EXPECT_FALSE(item->enabled) << testing::PrintToString(item->caption);

        ModalRecorder modal(ui::mrOk);  // a dialog that would open would be saved at once
        for (auto action : {&TframeStartup::btnEditClick, &TframeStartup::btnDeleteClick, &TframeStartup::KeepAside1Click,
                            &TframeStartup::Restore1Click, &TframeStartup::SwitchOff1Click}) {
            dialogs.Clear();
            SelectCaption(name);
            (frame->*action)();
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].text, entry.ReadOnlyReason);
        }
        EXPECT_TRUE(modal.Shown().empty());
    }
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run",
                       L"Forced"),
              program);
    SelectCaption(L"Plain");
    frame->spSkinPopupMenu3Popup();
    EXPECT_FALSE(frame->ReadOnlyNote.visible);
    EXPECT_TRUE(frame->Delete1.enabled);
    EXPECT_TRUE(frame->KeepAside1.enabled);
    EXPECT_TRUE(frame->SwitchOff1.enabled);
    EXPECT_FALSE(frame->SwitchOn1.enabled);
}

TEST_F(StartupPageTest, RestoringAnEntryMarkedOffSaysSoAndSwitchesItOnWhenAsked) {
    const BYTE off[12] = {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const wchar_t* name : {L"Declined", L"Accepted"}) {
        SetString(HKEY_CURRENT_USER, kStoredRunKey, name, program);
        ASSERT_TRUE(WriteRegData(HKEY_CURRENT_USER, kMarksKey, name, sizeof(off), off, REG_BINARY));
    }
    frame->RefreshList(0);
    EXPECT_EQ(frame->lv.ItemText(0, 3), L"Kept aside");

    for (auto [name, answer] : {std::pair{L"Declined", ui::MessageAnswer::No}, {L"Accepted", ui::MessageAnswer::Yes}}) {
        dialogs.Clear();
        dialogs.Answer(answer);
        SelectCaption(name, false);
        frame->Restore1Click();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_NE(dialogs.Shown()[0].text.find(L"switched off in Windows"), std::wstring::npos);
        EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, name), program);
    }
    EXPECT_EQ(BytesOf(HKEY_CURRENT_USER, kMarksKey, L"Declined"), std::vector<BYTE>(off, off + 12));
    EXPECT_EQ(BytesOf(HKEY_CURRENT_USER, kMarksKey, L"Accepted"), (std::vector<BYTE>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    SelectCaption(L"Declined");
    EXPECT_EQ(frame->lv.ItemText(frame->lv.Selected(), 3), L"Off");
    SelectCaption(L"Accepted");
    EXPECT_EQ(frame->lv.ItemText(frame->lv.Selected(), 3), L"On");
}

// The user opens the page over a Run key with a value that holds no text: that value is one row saying it
// cannot be read, the others are listed, and no message box opens.
TEST_F(StartupPageTest, ARunValueThatIsNotTextIsOneRowAndNoBox) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Before", program);
    const BYTE bytes[] = {0x42, 0x61, 0x64, 0x00};
    ASSERT_TRUE(WriteRegData(HKEY_CURRENT_USER, kRunKey, L"Bad", sizeof(bytes), bytes, REG_BINARY));
    SetString(HKEY_CURRENT_USER, kRunKey, L"After", program);
    form->FormShow();
    EXPECT_TRUE(dialogs.Shown().empty());
    std::vector<std::wstring> captions = Captions();
    std::sort(captions.begin(), captions.end());
    ASSERT_EQ(captions, (std::vector<std::wstring>{L"After", L"Bad", L"Before"}));
    for (const wchar_t* name : {L"Before", L"After"}) {
        SelectCaption(name);
        EXPECT_EQ(frame->lv.ItemText(frame->lv.Selected(), 1), program);
    }
    // Its actions say why they do nothing; the value stays as it was.
    SelectCaption(L"Bad");
    EXPECT_EQ(frame->lv.ItemText(frame->lv.Selected(), 1), L"Cannot be read as a command line (REG_BINARY)");
    EXPECT_FALSE(frame->btnSwitch.Enabled());
    frame->btnDeleteClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, frame->SelectedEntry()->ReadOnlyReason);
    EXPECT_EQ(BytesOf(HKEY_CURRENT_USER, kRunKey, L"Bad"), std::vector<BYTE>(bytes, bytes + sizeof(bytes)));
}

// The switch is a button as well as in the context menu: it names what a click does to the selected entry
// and is there only for entries Windows keeps an on/off mark for.
TEST_F(StartupPageTest, TheSwitchButtonFollowsTheSelectedEntry) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Plain", program);
    SetString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run", L"Forced",
              program);
    SetString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", L"Once", program);
    frame->RefreshList(0);
    EXPECT_TRUE(GetWindowLongPtrW(frame->btnSwitch.Handle(), GWL_STYLE) & WS_VISIBLE);
    for (const wchar_t* name : {L"Forced", L"Once"}) {
        SelectCaption(name);
        EXPECT_FALSE(frame->btnSwitch.Enabled()) << testing::PrintToString(std::wstring(name));
    }
    SelectCaption(L"Plain");
    ASSERT_TRUE(frame->btnSwitch.Enabled());
    EXPECT_EQ(frame->btnSwitch.Text(), L"Switch off");
    frame->btnSwitch.Click();
    ASSERT_EQ(frame->lv.ItemText(frame->lv.Selected(), 0), L"Plain");
    EXPECT_EQ(frame->lv.ItemText(frame->lv.Selected(), 3), L"Off");
    EXPECT_EQ(BytesOf(HKEY_CURRENT_USER, kMarksKey, L"Plain").at(0), 3);
    EXPECT_EQ(frame->btnSwitch.Text(), L"Switch on");
    frame->btnSwitch.Click();
    EXPECT_EQ(frame->lv.ItemText(frame->lv.Selected(), 3), L"On");
    EXPECT_EQ(BytesOf(HKEY_CURRENT_USER, kMarksKey, L"Plain").at(0), 2);
    EXPECT_EQ(frame->btnSwitch.Text(), L"Switch off");
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Plain"), program);
    EXPECT_TRUE(dialogs.Shown().empty());
}

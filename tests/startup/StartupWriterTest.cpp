#include "startup/StartupFixture.h"

#include "startup/StartupWriter.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr int kUserFolder = 1, kHkcuRun = 2, kHkcuRunOnce = 3, kHklmRun = 4;

class StartupWriterTest : public StartupTest {
protected:
    TWriteRequest Add(int location, const std::wstring& name, const std::wstring& path,
                      const std::wstring& params = {}) {
        TWriteRequest request;
        request.LocationIndex = location;
        request.Name = name;
        request.Path = path;
        request.Params = params;
        request.ProgramFolder = programFolder;
        return request;
    }
    // An edit of the listed entry, as the dialog hands it over.
    TWriteRequest Edit(const TStartupObj& entry, int location, const std::wstring& name, const std::wstring& path,
                       const std::wstring& params = {}) {
        TWriteRequest request = Add(location, name, path, params);
        request.Editing = true;
        request.Edited = entry;
        return request;
    }
};

}  // namespace

TEST_F(StartupWriterTest, RegistryAddRenameAndMove) {
    WriteEntry(Add(kHkcuRun, L"Added", L"\"" + program + L"\" /x", L"ignored"));
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Added"), L"\"" + program + L"\" /x");

    WriteEntry(Edit(Listed(L"Added"), kHkcuRun, L"Renamed", L"renamed.exe"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Added"));
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Renamed"), L"renamed.exe");

    // Onto a name that is taken: that value is overwritten and the old one stays.
    SetString(HKEY_CURRENT_USER, kRunKey, L"Taken", L"taken.exe");
    WriteEntry(Edit(Listed(L"Renamed"), kHkcuRun, L"Taken", L"new.exe"));
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Taken"), L"new.exe");
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Renamed"), L"renamed.exe");

    WriteEntry(Edit(Listed(L"Taken"), kHklmRun, L"Taken", L"new.exe"));
    EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, kRunKey, L"Taken"), L"new.exe");
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Taken"));
}

TEST_F(StartupWriterTest, AFailedWriteRaisesAndTheEntryKeepsItsOldValue) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Stay", L"stay.exe");
    SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Other", L"other.exe");
    TStartupObj stay = Listed(L"Stay");
    {
        UniqueRegKey machineRun;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, WRITE_DAC, machineRun.put()), ERROR_SUCCESS);
        ASSERT_TRUE(RestrictToReading(machineRun.get()));
    }
    try {
        WriteEntry(Edit(stay, kHklmRun, L"Stay", L"moved.exe"));
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_NE(error.Text().find(L"Stay"), std::wstring::npos);
    }
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Stay"), L"stay.exe");
}

TEST_F(StartupWriterTest, FolderAddWritesTargetArgumentsAndWorkingFolder) {
    WriteEntry(Add(kUserFolder, L"New.lnk", L"\"" + program + L"\"", L"-tray"));
    ShortcutDetails written = ReadShortcut(userFolder + L"\\New.lnk");
    EXPECT_EQ(written.target, program);
    EXPECT_EQ(written.arguments, L"-tray");
    EXPECT_EQ(written.workingFolder, binFolder + L"\\");

    // Without a folder (the shell has none) nothing is written anywhere, least of all at the drive's root.
    ui::OverrideSpecialFolder(CSIDL_STARTUP, L"");
    CurrentFolderScope current(scratch.Path());
    WriteEntry(Add(kUserFolder, L"Nowhere.lnk", program));
    EXPECT_FALSE(FileExists(scratch / L"Nowhere.lnk"));
    EXPECT_FALSE(FileExists(L"\\Nowhere.lnk"));
    DeleteFileW(L"\\Nowhere.lnk");
}

TEST_F(StartupWriterTest, FolderEditInPlaceKeepsWhatTheShortcutHeld) {
    std::wstring file = userFolder + L"\\Tool.lnk";
    WriteFileBytes(binFolder + L"\\icons.dll", "MZ");
    ASSERT_TRUE(WriteShortcut(file, {program, L"-old", binFolder, L"My tool", binFolder + L"\\icons.dll", 3,
                                     MAKEWORD('T', HOTKEYF_CONTROL | HOTKEYF_ALT)}));
    std::wstring other = binFolder + L"\\other.exe";
    WriteFileBytes(other, "MZ");
    WriteEntry(Edit(Listed(L"Tool.lnk"), kUserFolder, L"tool.LNK", other, L"-new"));  // the same file, other case
    ShortcutDetails after = ReadShortcut(file);
    EXPECT_EQ(after.target, other);
    EXPECT_EQ(after.arguments, L"-new");
    EXPECT_EQ(after.workingFolder, binFolder);
    EXPECT_EQ(after.description, L"My tool");
    EXPECT_EQ(after.iconFile, binFolder + L"\\icons.dll");
    EXPECT_EQ(after.iconIndex, 3);
    EXPECT_EQ(after.hotKey, MAKEWORD('T', HOTKEYF_CONTROL | HOTKEYF_ALT));
}

TEST_F(StartupWriterTest, FolderRenameReplacesTheShortcutOnlyForAnExistingTarget) {
    std::wstring old = userFolder + L"\\Old.lnk";
    MakeShortcut(old);
    WriteEntry(Edit(Listed(L"Old.lnk"), kUserFolder, L"Gone.lnk", scratch / L"missing.exe", L"-new"));
    EXPECT_FALSE(FileExists(userFolder + L"\\Gone.lnk"));
    EXPECT_EQ(ReadShortcut(old).target, program);  // kept unchanged

    WriteEntry(Edit(Listed(L"Old.lnk"), kUserFolder, L"New.lnk", program, L"-new"));
    EXPECT_FALSE(FileExists(old));
    EXPECT_EQ(ReadShortcut(userFolder + L"\\New.lnk").arguments, L"-new");
}

// Each edit of a kept-aside entry whose live twin (same name) is there: the kept-aside one changes, in the
// store, and the live one stays as it was.
TEST_F(StartupWriterTest, EditsOfAKeptAsideEntryLeaveItsLiveTwinAlone) {
    const std::wstring storeFolder = programFolder + L"data\\startup";
    MakeFolder(storeFolder);
    struct Case {
        const wchar_t* what;
        std::function<void()> seed;
        std::function<TWriteRequest()> edit;
        std::function<void()> check;
    } cases[] = {
        {L"rename of a stored Run value",
         [&] {
             SetString(HKEY_CURRENT_USER, kRunKey, L"Updater", L"live-updater.exe");
             SetString(HKEY_CURRENT_USER, kStoredRunKey, L"Updater", L"kept-updater.exe");
         },
         [&] { return Edit(Listed(L"Updater", false), kHkcuRun, L"Updater 2", L"kept-updater.exe"); },
         [&] {
             EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Updater"), L"live-updater.exe");
             EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Updater 2"));
             EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kStoredRunKey, L"Updater 2"), L"kept-updater.exe");
             EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kStoredRunKey, L"Updater"));
         }},
        {L"move of a stored Run value to RunOnce",
         [&] {
             SetString(HKEY_CURRENT_USER, kRunKey, L"Helper", L"live-helper.exe");
             SetString(HKEY_CURRENT_USER, kStoredRunKey, L"Helper", L"kept-helper.exe");
         },
         [&] { return Edit(Listed(L"Helper", false), kHkcuRunOnce, L"Helper", L"kept-helper.exe"); },
         [&] {
             EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Helper"), L"live-helper.exe");
             EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunOnceKey, L"Helper"));
             EXPECT_EQ(StringOf(HKEY_CURRENT_USER, L"Software\\Sweepora\\User\\RunOnce", L"Helper"), L"kept-helper.exe");
             EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kStoredRunKey, L"Helper"));
         }},
        {L"rename of a stored shortcut",
         [&] {
             ASSERT_TRUE(WriteShortcut(userFolder + L"\\Old.lnk", {program, L"-live"}));
             ASSERT_TRUE(WriteShortcut(storeFolder + L"\\Old.lnk", {program, L"-kept"}));
         },
         [&] { return Edit(Listed(L"Old.lnk", false), kUserFolder, L"Older.lnk", program, L"-kept"); },
         [&] {
             EXPECT_EQ(ReadShortcut(userFolder + L"\\Old.lnk").arguments, L"-live");
             EXPECT_FALSE(FileExists(userFolder + L"\\Older.lnk"));
             EXPECT_EQ(ReadShortcut(storeFolder + L"\\Older.lnk").arguments, L"-kept");
             EXPECT_FALSE(FileExists(storeFolder + L"\\Old.lnk"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.what)));
        c.seed();
        WriteEntry(c.edit());
        c.check();
    }
}

TEST_F(StartupWriterTest, AValueKeepsItsTypeThroughEditsMovesAndTheStore) {
    SetTyped(HKEY_CURRENT_USER, kRunKey, L"Expand", L"%ProgramFiles%\\a.exe", REG_EXPAND_SZ);
    WriteEntry(Edit(Listed(L"Expand"), kHkcuRun, L"Expand", L"%ProgramFiles%\\b.exe"));
    EXPECT_EQ(TypeOf(HKEY_CURRENT_USER, kRunKey, L"Expand"), DWORD(REG_EXPAND_SZ));
    WriteEntry(Edit(Listed(L"Expand"), kHkcuRun, L"Renamed", L"%ProgramFiles%\\b.exe"));
    EXPECT_EQ(TypeOf(HKEY_CURRENT_USER, kRunKey, L"Renamed"), DWORD(REG_EXPAND_SZ));
    WriteEntry(Edit(Listed(L"Renamed"), kHklmRun, L"Renamed", L"%ProgramFiles%\\b.exe"));
    EXPECT_EQ(TypeOf(HKEY_LOCAL_MACHINE, kRunKey, L"Renamed"), DWORD(REG_EXPAND_SZ));
    ASSERT_EQ(KeepAside(Listed(L"Renamed"), programFolder), TMoveResult::Moved);
    EXPECT_EQ(TypeOf(HKEY_CURRENT_USER, L"Software\\Sweepora\\LocalMachine\\Run", L"Renamed"), DWORD(REG_EXPAND_SZ));
    ASSERT_EQ(Restore(Listed(L"Renamed", false), programFolder), TMoveResult::Moved);
    EXPECT_EQ(TypeOf(HKEY_LOCAL_MACHINE, kRunKey, L"Renamed"), DWORD(REG_EXPAND_SZ));
    EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, kRunKey, L"Renamed"), L"%ProgramFiles%\\b.exe");
}

TEST_F(StartupWriterTest, KeepAsideAndRestoreMoveTheEntryWholeAndNeverOverAnother) {
    const std::wstring store = programFolder + L"data\\startup";
    MakeFolder(userFolder + L"\\Sub");
    ASSERT_TRUE(WriteShortcut(userFolder + L"\\Sub\\Deep.lnk", {program, L"-deep", binFolder, L"Deep one"}));
    SetString(HKEY_CURRENT_USER, kWinIniKey, L"Load", L"first.exe second.exe");
    SetString(HKEY_CURRENT_USER, kRunKey, L"Tray", L"tray.exe");

    for (const wchar_t* name : {L"Deep.lnk", L"Load", L"Tray"})
        EXPECT_EQ(KeepAside(Listed(name), programFolder), TMoveResult::Moved) << testing::PrintToString(name);
    EXPECT_FALSE(FileExists(userFolder + L"\\Sub\\Deep.lnk"));
    EXPECT_EQ(ReadShortcut(store + L"\\Sub\\Deep.lnk").arguments, L"-deep");
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kWinIniKey, L"Load"), L"");  // emptied, as Delete leaves it
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, L"Software\\Sweepora\\WinIni", L"Load"), L"first.exe second.exe");
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Tray"));

    // A live entry of the same name has come meanwhile: the restore changes nothing.
    SetString(HKEY_CURRENT_USER, kRunKey, L"Tray", L"other-tray.exe");
    EXPECT_EQ(Restore(Listed(L"Tray", false), programFolder), TMoveResult::NameTaken);
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Tray"), L"other-tray.exe");
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kStoredRunKey, L"Tray"), L"tray.exe");
    // ...and the other way round.
    EXPECT_EQ(KeepAside(Listed(L"Tray"), programFolder), TMoveResult::NameTaken);
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kStoredRunKey, L"Tray"), L"tray.exe");

    for (const wchar_t* name : {L"Deep.lnk", L"Load"})
        EXPECT_EQ(Restore(Listed(name, false), programFolder), TMoveResult::Moved) << testing::PrintToString(name);
    ShortcutDetails back = ReadShortcut(userFolder + L"\\Sub\\Deep.lnk");
    EXPECT_EQ(back.arguments, L"-deep");
    EXPECT_EQ(back.description, L"Deep one");
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kWinIniKey, L"Load"), L"first.exe second.exe");
    // A live entry is not restored, nor a kept-aside one kept aside again.
    EXPECT_EQ(Restore(Listed(L"Load"), programFolder), TMoveResult::Refused);
}

TEST_F(StartupWriterTest, DeleteTakesTheEntryFromWhereItWasRead) {
    SetString(HKEY_CURRENT_USER, kWinIniKey, L"Run", L"first.exe second.exe");
    SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Machine", program);
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\LocalMachine\\Run", L"Machine", program);
    SetString(HKEY_CURRENT_USER, kRunKey, L"Stays", program);
    MakeFolder(programFolder + L"data\\startup\\Sub");
    MakeShortcut(programFolder + L"data\\startup\\Sub\\kept.lnk");
    MakeShortcut(userFolder + L"\\live.lnk");

    TStartupList list;
    list.ProgramFolder = programFolder;
    list.ScheduledTasks = {};
    list.Refresh();
    for (const auto& entry : list.Entries)
        if (entry.Name != L"Stays" && !(entry.Name == L"Machine" && entry.Enabled)) DeleteEntry(entry);

    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kWinIniKey, L"Run"));  // emptied, not deleted
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kWinIniKey, L"Run"), L"");
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Software\\Sweepora\\LocalMachine\\Run", L"Machine"));
    EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, kRunKey, L"Machine"));  // a stored entry never touches the live one
    EXPECT_FALSE(FileExists(programFolder + L"data\\startup\\Sub\\kept.lnk"));
    EXPECT_FALSE(FileExists(userFolder + L"\\live.lnk"));
    list.Refresh();
    ASSERT_EQ(list.Entries.size(), 2u);  // the live "Machine" and "Stays"; no "WININI (Run)" row
}

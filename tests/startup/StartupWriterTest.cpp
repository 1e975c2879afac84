#include "startup/StartupFixture.h"

#include "startup/StartupWriter.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class StartupWriterTest : public StartupTest {
protected:
    TWriteRequest RegistryEdit(const std::wstring& oldName, const std::wstring& newName, const std::wstring& path) {
        TWriteRequest request;
        request.Editing = true;
        request.Edited = {L"old path", oldName, HKEY_CURRENT_USER, kRunKey};
        request.Name = newName;
        request.RootKey = HKEY_CURRENT_USER;
        request.KeyPath = kRunKey;
        request.Path = path;
        return request;
    }
    TWriteRequest FolderEdit(const std::wstring& oldName, const std::wstring& newName, const std::wstring& target) {
        TWriteRequest request;
        request.Editing = true;
        request.Edited = {program, oldName, nullptr, userFolder};
        request.IsFolder = true;
        request.Name = newName;
        request.KeyPath = userFolder;
        request.Path = target;
        request.Params = L"-new";
        return request;
    }
};

}  // namespace

TEST_F(StartupWriterTest, RegistryAddRenameAndMove) {
    TWriteRequest add;
    add.Name = L"Added";
    add.RootKey = HKEY_CURRENT_USER;
    add.KeyPath = kRunKey;
    add.Path = L"\"" + program + L"\" /x";
    add.Params = L"ignored";
    WriteEntry(add);
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Added"), L"\"" + program + L"\" /x");

    WriteEntry(RegistryEdit(L"Added", L"Renamed", L"renamed.exe"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Added"));
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Renamed"), L"renamed.exe");

    // Onto a name that is taken: that value is overwritten and the old one stays.
    SetString(HKEY_CURRENT_USER, kRunKey, L"Taken", L"taken.exe");
    WriteEntry(RegistryEdit(L"Renamed", L"Taken", L"new.exe"));
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Taken"), L"new.exe");
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Renamed"), L"renamed.exe");

    TWriteRequest move = RegistryEdit(L"Taken", L"Taken", L"new.exe");
    move.RootKey = HKEY_LOCAL_MACHINE;
    WriteEntry(move);
    EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, kRunKey, L"Taken"), L"new.exe");
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunKey, L"Taken"));
}

TEST_F(StartupWriterTest, AFailedWriteRaisesAndTheEntryKeepsItsOldValue) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Stay", L"stay.exe");
    SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Other", L"other.exe");
    {
        UniqueRegKey machineRun;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, WRITE_DAC, machineRun.put()), ERROR_SUCCESS);
        ASSERT_TRUE(RestrictToReading(machineRun.get()));
    }
    TWriteRequest move = RegistryEdit(L"Stay", L"Stay", L"moved.exe");
    move.RootKey = HKEY_LOCAL_MACHINE;
    try {
        WriteEntry(move);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_NE(error.Text().find(L"Stay"), std::wstring::npos);
    }
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, kRunKey, L"Stay"), L"stay.exe");
}

TEST_F(StartupWriterTest, FolderAddWritesTargetArgumentsAndWorkingFolder) {
    TWriteRequest add;
    add.IsFolder = true;
    add.Name = L"New.lnk";
    add.KeyPath = userFolder;
    add.Path = L"\"" + program + L"\"";
    add.Params = L"-tray";
    WriteEntry(add);
    ShortcutDetails written = ReadShortcut(userFolder + L"\\New.lnk");
    EXPECT_EQ(written.target, program);
    EXPECT_EQ(written.arguments, L"-tray");
    EXPECT_EQ(written.workingFolder, binFolder + L"\\");

    // Without a folder (the shell has none) nothing is written anywhere, least of all at the drive's root.
    add.KeyPath.clear();
    CurrentFolderScope current(scratch.Path());
    WriteEntry(add);
    EXPECT_FALSE(FileExists(scratch / L"New.lnk"));
    EXPECT_FALSE(FileExists(L"\\New.lnk"));
    DeleteFileW(L"\\New.lnk");
}

TEST_F(StartupWriterTest, FolderEditInPlaceKeepsWhatTheShortcutHeld) {
    std::wstring file = userFolder + L"\\Tool.lnk";
    WriteFileBytes(binFolder + L"\\icons.dll", "MZ");
    ASSERT_TRUE(WriteShortcut(file, {program, L"-old", binFolder, L"My tool", binFolder + L"\\icons.dll", 3,
                                     MAKEWORD('T', HOTKEYF_CONTROL | HOTKEYF_ALT)}));
    std::wstring other = binFolder + L"\\other.exe";
    WriteFileBytes(other, "MZ");
    WriteEntry(FolderEdit(L"tool.LNK", L"Tool.lnk", other));  // the same file in other letter case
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
    WriteEntry(FolderEdit(L"Old.lnk", L"Gone.lnk", scratch / L"missing.exe"));
    EXPECT_FALSE(FileExists(userFolder + L"\\Gone.lnk"));
    EXPECT_EQ(ReadShortcut(old).target, program);  // kept unchanged

    WriteEntry(FolderEdit(L"Old.lnk", L"New.lnk", program));
    EXPECT_FALSE(FileExists(old));
    EXPECT_EQ(ReadShortcut(userFolder + L"\\New.lnk").arguments, L"-new");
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

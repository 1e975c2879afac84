#include "startup/StartupFixture.h"

#include <gmock/gmock.h>

#include "common/Snapshot.h"

#include <algorithm>
#include <map>

using namespace sweepora;
using namespace sweepora::test;

namespace {

class StartupListTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        list.ProgramFolder = programFolder;
    }
    struct Row {
        std::wstring name, path, location;
        bool enabled;
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& row, std::ostream* out) {
            *out << testing::PrintToString(row.name) << " " << testing::PrintToString(row.path) << " "
                 << testing::PrintToString(row.location) << (row.enabled ? " live" : " stored");
        }
    };
    std::vector<Row> Rows() {
        list.Refresh();
        std::vector<Row> rows;
        for (const auto& entry : list.Entries) rows.push_back({entry.Name, entry.Path, entry.Location, entry.Enabled});
        return rows;
    }

    TStartupList list;
};

}  // namespace

TEST_F(StartupListTest, ListsFoldersLiveThenStoredThenRegistryLiveThenStored) {
    MakeShortcut(commonFolder + L"\\common.lnk");
    MakeFolder(programFolder + L"data\\startup_common");
    MakeShortcut(programFolder + L"data\\startup_common\\kept common.lnk");
    MakeFolder(userFolder + L"\\Nested");
    MakeShortcut(userFolder + L"\\Nested\\nested.lnk");
    MakeFolder(programFolder + L"data\\startup");
    MakeShortcut(programFolder + L"data\\startup\\kept.lnk");
    SetString(HKEY_CURRENT_USER, kRunKey, L"App", L"\"" + program + L"\" /tray");
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\User\\Run", L"App", L"\"" + program + L"\" /tray");
    SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Machine", program);
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\LocalMachine\\RunServices", L"Service", program);

    std::vector<Row> expected = {
        {L"common.lnk", program, L"StartUp (Common)", true},
        {L"kept common.lnk", program, L"StartUp (Common)", false},
        {L"nested.lnk", program, L"StartUp (User)", true},  // in a subfolder, with the folder's label
        {L"kept.lnk", program, L"StartUp (User)", false},
        {L"App", L"\"" + program + L"\" /tray", L"HKCU\\Run", true},
        {L"Machine", program, L"HKLM\\Run", true},
        // The stored twin of a live value: the same row but for its state.
        {L"App", L"\"" + program + L"\" /tray", L"HKCU\\Run", false},
        {L"Service", program, L"HKLM\\RunServices", false},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_TRUE(std::all_of(list.Entries.begin(), list.Entries.end(), [](const TStartupObj& e) { return e.Readable; }));
}

TEST_F(StartupListTest, FolderFilesOtherThanShortcuts) {
    WriteFileBytes(userFolder + L"\\desktop.ini", "[.ShellClassInfo]");
    WriteFileBytes(userFolder + L"\\Settings.INI", "[x]");  // only ".ini" in small letters is left out
    WriteFileBytes(userFolder + L"\\copied.exe", "MZ");
    MakeFolder(userFolder + L"\\Empty Folder");
    std::vector<Row> rows = Rows();
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    EXPECT_EQ(rows, (std::vector<Row>{{L"Settings.INI", L"", L"StartUp (User)", true},
                                      {L"copied.exe", L"", L"StartUp (User)", true}}));
}

TEST_F(StartupListTest, WinIniValuesAreOneEntryEachAndBlankOnesNone) {
    SetString(HKEY_CURRENT_USER, kWinIniKey, L"Load", L"   ");
    SetString(HKEY_CURRENT_USER, kWinIniKey, L"Run", L"first.exe second.exe");
    SetString(HKEY_CURRENT_USER, L"Software\\Sweepora\\WinIni", L"Load", L"kept.exe");
    EXPECT_EQ(Rows(), (std::vector<Row>{{L"Run", L"first.exe second.exe", L"WININI (Run)", true},
                                        {L"Load", L"kept.exe", L"WININI (Load)", false}}));
}

TEST_F(StartupListTest, AValueWithoutTextIsOneReadOnlyRowAndTheRestIsListed) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Before", program);
    DWORD number = 7;
    WriteRegData(HKEY_CURRENT_USER, kRunKey, L"Number", sizeof(number), &number, REG_DWORD);
    SetString(HKEY_CURRENT_USER, kRunKey, L"After", program);
    SetString(HKEY_LOCAL_MACHINE, kRunKey, L"Machine", program);
    std::vector<Row> rows = Rows();
    EXPECT_EQ(rows.size(), 4u);
    auto number_row = std::find_if(list.Entries.begin(), list.Entries.end(), [](const TStartupObj& e) { return e.Name == L"Number"; });
    ASSERT_NE(number_row, list.Entries.end());
    EXPECT_FALSE(number_row->Readable);
    EXPECT_TRUE(number_row->ReadOnly);
    EXPECT_TRUE(number_row->Path.empty());
    EXPECT_EQ(UnreadableText(*number_row), L"Cannot be read as a command line (REG_DWORD)");
    EXPECT_EQ(std::count_if(list.Entries.begin(), list.Entries.end(), [](const TStartupObj& e) { return e.Readable; }), 3);
}

TEST_F(StartupListTest, IconsComeFromTheProgramFoundInTheLineOrOnThePath) {
    MakeFolder(scratch / L"other");
    WriteFileBytes(scratch / L"other\\onpath.exe", "MZ");
    WriteFileBytes(binFolder + L"\\noext.exe", "MZ");
    std::wstring block = L"PATH= ;;" + scratch / L"empty" + L";" + scratch / L"other\\" + L";" + binFolder + L";;";
    block.push_back(L'\0');
    block.push_back(L'\0');
    TEnvironment environment(block.c_str());
    list.Environment = &environment;
    std::vector<std::wstring> asked;
    list.IconOf = [&](const std::wstring& path) {
        asked.push_back(path);
        return static_cast<int>(asked.size()) + 6;
    };
    MakeShortcut(userFolder + L"\\linked.lnk");
    MakeShortcut(userFolder + L"\\broken.lnk", scratch / L"gone.exe");
    SetString(HKEY_CURRENT_USER, kRunKey, L"Quoted", L"\"" + program + L"\" -tray");
    SetString(HKEY_CURRENT_USER, kRunKey, L"ByName", L"onpath.exe");
    SetString(HKEY_CURRENT_USER, kRunKey, L"NoExtension", L"noext");
    SetString(HKEY_CURRENT_USER, kRunKey, L"Variable", L"%SystemRoot%\\system32\\nowhere.exe");
    list.Refresh();
    std::map<std::wstring, std::wstring> iconFiles;
    for (const auto& entry : list.Entries)
        iconFiles[entry.Name] = entry.ImageIndex < 0 ? L"none" : asked.at(entry.ImageIndex - 7);
    EXPECT_EQ(iconFiles, (std::map<std::wstring, std::wstring>{{L"linked.lnk", program},
                                                                {L"broken.lnk", L"none"},
                                                                {L"Quoted", program},
                                                                {L"ByName", scratch / L"other\\onpath.exe"},
                                                                {L"NoExtension", L"none"},
                                                                {L"Variable", L"none"}}));
    EXPECT_EQ(list.FindOnSearchPath(L"nothing.exe"), L"nothing.exe");
}

// Listing only reads: a Run key the user may not change is listed all the same, and keys that are missing
// stay missing.
TEST_F(StartupListTest, TheRunKeysAreOpenedForReadingAndNoKeyIsMade) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"App", program);
    {
        UniqueRegKey run;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, run.put()), ERROR_SUCCESS);
        ASSERT_TRUE(RestrictToReading(run.get()));
    }
    auto bothRoots = [] {
        Snapshot snapshot = SnapshotKey(HKEY_CURRENT_USER, L"");
        for (const auto& [name, content] : SnapshotKey(HKEY_LOCAL_MACHINE, L"")) snapshot[L"HKLM " + name] = content;
        return snapshot;
    };
    const Snapshot before = bothRoots();

    EXPECT_EQ(Rows(), (std::vector<Row>{{L"App", program, L"HKCU\\Run", true}}));

    const SnapshotDifference difference = Compare(before, bothRoots());
    EXPECT_THAT(difference.added, testing::IsEmpty());
    EXPECT_THAT(difference.changed, testing::IsEmpty());
    EXPECT_TRUE(std::all_of(list.Entries.begin(), list.Entries.end(), [](const TStartupObj& e) { return e.Readable; }));
}

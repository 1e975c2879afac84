// What Windows itself decides about startup entries: Task Manager's on/off marks, the 32-bit programs'
// keys, and the entries only policies, Winlogon and Task Scheduler change.
#include "startup/StartupFixture.h"

#include "startup/StartupApproval.h"
#include "startup/StartupWriter.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class StartupStateTest : public StartupTest {
protected:
    std::vector<TStartupObj> Listing(std::vector<TScheduledTask> tasks = {}) {
        TStartupList list;
        list.ProgramFolder = programFolder;
        list.ScheduledTasks = [tasks] { return tasks; };
        list.Refresh();
        return list.Entries;
    }
    static const TStartupObj* Find(const std::vector<TStartupObj>& entries, const std::wstring& name,
                                   const std::wstring& location) {
        for (const TStartupObj& entry : entries)
            if (entry.Name == name && entry.Location == location) return &entry;
        return nullptr;
    }
    static std::vector<BYTE> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }
};

ULONGLONG Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

TEST_F(StartupStateTest, MarksAreReadByTheirFirstByteAndOnlyFromBinaryData) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Plain", program);
    struct Case {
        const wchar_t* name;
        std::vector<BYTE> mark;  // empty: no mark written
        DWORD type;
        TStartupState state;
    } cases[] = {
        {L"On by Task Manager", Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), REG_BINARY, TStartupState::On},
        {L"Off by Task Manager", Bytes({3, 0, 0, 0, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0x01}), REG_BINARY,
         TStartupState::Off},
        {L"Odd other", Bytes({7, 0, 0, 0}), REG_BINARY, TStartupState::Off},
        {L"Even other", Bytes({6}), REG_BINARY, TStartupState::On},
        {L"Odd but text", Bytes({3, 0, 0, 0}), REG_SZ, TStartupState::On},
        {L"Empty data", {}, REG_BINARY, TStartupState::On},
        {L"Unmarked", {}, REG_NONE, TStartupState::On},
    };
    for (const auto& c : cases) {
        SetString(HKEY_CURRENT_USER, kRunKey, c.name, program);
        if (c.type != REG_NONE) {
            ASSERT_TRUE(WriteRegData(HKEY_CURRENT_USER, kMarksKey, c.name, long(c.mark.size()), c.mark.data(), c.type));
        }
    }
    auto entries = Listing();
    for (const auto& c : cases) {
        const TStartupObj* entry = Find(entries, c.name, L"HKCU\\Run");
        ASSERT_NE(entry, nullptr) << testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(entry->State, c.state) << testing::PrintToString(std::wstring(c.name));
    }
}

TEST_F(StartupStateTest, SwitchingWritesTaskManagersBytesAndReadsThemBack) {
    SetString(HKEY_CURRENT_USER, kRunKey, L"Tray", program);
    MakeShortcut(commonFolder + L"\\Common.lnk");
    const std::wstring machineFolderMarks =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";

    ULONGLONG before = Now();
    ASSERT_TRUE(SwitchEntry(Listed(L"Tray"), false));
    ASSERT_TRUE(SwitchEntry(Listed(L"Common.lnk"), false));
    ULONGLONG after = Now();
    for (const auto& [root, key, name] : {std::tuple{HKEY_CURRENT_USER, std::wstring(kMarksKey), L"Tray"},
                                          std::tuple{HKEY_LOCAL_MACHINE, machineFolderMarks, L"Common.lnk"}}) {
        std::vector<BYTE> off = BytesOf(root, key, name);
        ASSERT_EQ(off.size(), 12u);
        EXPECT_EQ(std::vector<BYTE>(off.begin(), off.begin() + 4), Bytes({3, 0, 0, 0}));
        ULONGLONG when = 0;
        for (int i = 7; i >= 0; --i) when = when << 8 | off[4 + i];
        EXPECT_GE(when, before);  // the time it was switched off
        EXPECT_LE(when, after);
    }
    EXPECT_EQ(Listed(L"Tray").State, TStartupState::Off);
    EXPECT_EQ(Listed(L"Common.lnk").State, TStartupState::Off);

    ASSERT_TRUE(SwitchEntry(Listed(L"Tray"), true));
    EXPECT_EQ(BytesOf(HKEY_CURRENT_USER, kMarksKey, L"Tray"), Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Listed(L"Tray").State, TStartupState::On);

    // Where Windows keeps no marks (RunOnce), and for kept-aside entries, nothing is written.
    SetString(HKEY_CURRENT_USER, kRunOnceKey, L"Once", program);
    SetString(HKEY_CURRENT_USER, kStoredRunKey, L"Aside", program);
    EXPECT_FALSE(SwitchEntry(Listed(L"Once"), false));
    EXPECT_FALSE(SwitchEntry(Listed(L"Aside", false), false));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kMarksKey, L"Aside"));
    EXPECT_EQ(Listed(L"Aside", false).State, TStartupState::KeptAside);
}

TEST_F(StartupStateTest, ReadOnlyRowsAreListedWithTheirPlaceAndRefusedEveryChange) {
    const std::wstring policy = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
    const std::wstring winlogon = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    SetString(HKEY_CURRENT_USER, policy, L"User Policy", program);
    SetString(HKEY_LOCAL_MACHINE, policy, L"Machine Policy", program + L" /all");
    SetString(HKEY_LOCAL_MACHINE, winlogon, L"Shell", L"explorer.exe, " + program);
    SetString(HKEY_LOCAL_MACHINE, winlogon, L"Userinit", std::wstring(system) + L"\\USERINIT.EXE,");  // Windows' own
    std::vector<TScheduledTask> tasks = {
        {L"\\Vendor\\Updater", L"\"C:\\Program Files\\Vendor\\update.exe\" /logon", true, true},
        {L"\\Vendor\\Nightly", L"C:\\Vendor\\nightly.exe", true, false},  // not at log-on
        {L"\\Paused", L"C:\\paused.exe", false, true},
    };
    auto entries = Listing(tasks);
    struct Row {
        std::wstring name, location, path;
        TStartupState state;
    } rows[] = {
        {L"User Policy", L"HKCU\\Policies\\Run", program.c_str(), TStartupState::On},
        {L"Machine Policy", L"HKLM\\Policies\\Run", (program + L" /all").c_str(), TStartupState::On},
        {L"Shell", L"HKLM\\Winlogon", (L"explorer.exe, " + program).c_str(), TStartupState::On},
        {L"Updater", L"Task: \\Vendor\\Updater", L"\"C:\\Program Files\\Vendor\\update.exe\" /logon", TStartupState::On},
        {L"Paused", L"Task: \\Paused", L"C:\\paused.exe", TStartupState::Off},
    };
    std::vector<std::wstring> readOnly;
    for (const TStartupObj& entry : entries)
        if (entry.ReadOnly) readOnly.push_back(entry.Name);
    EXPECT_EQ(readOnly, (std::vector<std::wstring>{L"User Policy", L"Machine Policy", L"Shell", L"Updater", L"Paused"}));
    for (const Row& row : rows) {
        const TStartupObj* entry = Find(entries, row.name, row.location);
        ASSERT_NE(entry, nullptr) << testing::PrintToString(row.name);
        EXPECT_EQ(entry->Path, row.path);
        EXPECT_EQ(entry->State, row.state);
        EXPECT_FALSE(entry->ReadOnlyReason.empty());
    }

    // No write action changes a read-only entry, whatever the request says.
    for (const TStartupObj& entry : entries) {
        if (!entry.ReadOnly) continue;
        SCOPED_TRACE(testing::PrintToString(entry.Name));
        TStartupObj asStored = entry;
        asStored.Enabled = false;
        DeleteEntry(entry);
        EXPECT_EQ(KeepAside(entry, programFolder), TMoveResult::Refused);
        EXPECT_EQ(Restore(asStored, programFolder), TMoveResult::Refused);
        EXPECT_FALSE(SwitchEntry(entry, false));
        TWriteRequest edit;
        edit.Editing = true;
        edit.Edited = entry;
        edit.LocationIndex = 4;  // HKLM\Run
        edit.Name = entry.Name;
        edit.Path = L"changed.exe";
        WriteEntry(edit);
    }
    EXPECT_EQ(StringOf(HKEY_CURRENT_USER, policy, L"User Policy"), program);
    EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, policy, L"Machine Policy"), program + L" /all");
    EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, winlogon, L"Shell"), L"explorer.exe, " + program);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kRunKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Sweepora"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kMarksKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMarksKey));
}

// The 32-bit view is Windows' own (WOW6432Node), which a redirected root does not have: this test works on
// the test prefix's machine keys and removes what it wrote.
TEST_F(StartupStateTest, ThirtyTwoBitProgramsKeysAreListedKeptAsideAndRestoredThroughTheirView) {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    const std::wstring name = L"Sweepora test 32-bit " + std::to_wstring(GetCurrentProcessId());
    struct Case {
        const wchar_t* key;       // below CurrentVersion
        const wchar_t* location;  // its label
        const wchar_t* stored;    // where it is kept aside
    };
    for (const Case& c : {Case{L"Run", L"HKLM\\Run (32-bit)", L"Software\\Sweepora\\LocalMachine\\Run32"},
                          Case{L"RunOnce", L"HKLM\\RunOnce (32-bit)", L"Software\\Sweepora\\LocalMachine\\RunOnce32"}}) {
        SCOPED_TRACE(ToUtf8(c.location));
        const std::wstring native = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\") + c.key;
        const std::wstring wow = std::wstring(L"Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\") + c.key;
        struct Cleanup {
            std::wstring key, name;
            ~Cleanup() {
                for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
                    TRegistry registry(HKEY_LOCAL_MACHINE, view);
                    if (registry.OpenKey(key, false)) registry.DeleteValue(name);
                }
            }
        } cleanup{native, name};
        SetTyped(HKEY_LOCAL_MACHINE, wow, name, L"%ProgramFiles(x86)%\\Old\\old.exe", REG_EXPAND_SZ);

        TStartupObj listed = Listed(name);
        EXPECT_EQ(listed.Location, c.location);
        EXPECT_EQ(listed.Path, L"%ProgramFiles(x86)%\\Old\\old.exe");
        for (const TStartupObj& entry : Listing())
            EXPECT_FALSE(entry.Name == name && entry.Location != c.location) << "also listed as " << ToUtf8(entry.Location);

        ASSERT_EQ(KeepAside(listed, programFolder), TMoveResult::Moved);
        EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, wow, name));
        TStartupObj kept = Listed(name, false);
        EXPECT_EQ(kept.Location, c.location);
        EXPECT_EQ(StringOf(HKEY_CURRENT_USER, c.stored, name), L"%ProgramFiles(x86)%\\Old\\old.exe");

        ASSERT_EQ(Restore(kept, programFolder), TMoveResult::Moved);
        EXPECT_EQ(StringOf(HKEY_LOCAL_MACHINE, wow, name), L"%ProgramFiles(x86)%\\Old\\old.exe");
        EXPECT_EQ(TypeOf(HKEY_LOCAL_MACHINE, wow, name), DWORD(REG_EXPAND_SZ));
        EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, native, name));  // never in the 64-bit key
    }
}

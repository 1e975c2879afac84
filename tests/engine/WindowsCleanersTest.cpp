/*
 * Runs the cleaners for recent documents, dialog and search histories, the clipboard and the
 * temporary folder, and checks both what disappeared and what was logged. The file and registry
 * tests fill a sandbox, take a snapshot, run one cleaner and compare, so that a loss beyond the
 * expected entries fails as surely as a leftover. Neighbouring keys and look-alike files are
 * seeded for that purpose. The log recorder hangs on the engine for the whole test and has to be
 * cleared before a run whose lines are counted. The clipboard tests work on the real clipboard and
 * empty it again at their end.
 */
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <thread>

#include "common/Clipboard.h"
#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Error.h"
#include "support/Handles.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// Both prefixes end in a backslash, so a key name is appended directly.
const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
const std::wstring kAcMru = L"Software\\Microsoft\\Search Assistant\\ACMru\\";

// Short names that keep the expected lists readable. They work only while each helper has a single
// overload, and default arguments do not apply to a call through a pointer.
constexpr auto V = &ValueEntry;
constexpr auto K = &KeyEntry;
constexpr auto Seed = &SeedValues;

// Everything of the profile and of the current user's registry.
Snapshot ProfileSnapshot(const ProfileSandbox& profile) {
    Snapshot snapshot = SnapshotFolder(profile.Root());
    // Files and registry go into one map, so a single comparison shows a cleaner that strays from
    // one into the other.
    Merge(snapshot, SnapshotKey(HKEY_CURRENT_USER, L""));
    return snapshot;
}

// The order of the members matters: the sandbox stands before the engine is made, and the recorder
// needs an engine to attach to. They are destroyed in the reverse order.
class WindowsCleanersTest : public ::testing::Test {
protected:
    ProfileSandbox profile;
    TDustvane engine;
    LogRecorder log{engine};
};

}  // namespace

// Shortcuts are matched by extension in any case, in plain subfolders too, but not inside hidden
// or system folders. In the registry only the values directly in RecentDocs go; its subkeys keep
// theirs.
TEST_F(WindowsCleanersTest, RecentDocumentsLosesItsShortcutsAndTheRecentDocsValuesOnly) {
    const std::wstring recent = profile.Folder(CSIDL_RECENT);
    for (const wchar_t* folder : {L"Sub", L"Hidden", L"System"}) MakeFolder(recent + L"\\" + folder);
    SetFileAttributesW((recent + L"\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((recent + L"\\System").c_str(), FILE_ATTRIBUTE_SYSTEM);
    // Each file gets the bytes of a real shortcut, so only the name can decide: "x.lnk.txt" and
    // "lnk" must stay although their content is that of a link.
    const std::string shortcut = ReadFileBytes(FixturePath(L"shared", L"lnk\\plaso_example.lnk"));
    for (const wchar_t* name : {L"report.lnk", L"LETTER.LNK", L"plan.Lnk", L"Sub\\deeper.lnk", L"notes.txt",
                                L"x.lnk.txt", L"lnk", L"Hidden\\kept.lnk", L"System\\kept.lnk"})
        WriteFileBytes(recent + L"\\" + name, shortcut);
    // On a file these attributes must not prevent the deletion, while on the folders above hidden
    // or system keeps the cleaner out.
    SetFileAttributesW((recent + L"\\plan.Lnk").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    const std::wstring recentDocs = kExplorer + L"RecentDocs";
    Seed(recentDocs, {L"MRUListEx", L"0", L"1"});
    Seed(recentDocs + L"\\.txt", {L"MRUListEx", L"0"});
    Seed(recentDocs + L"\\Folder", {L"0"});
    // Belongs to another cleaner and must survive this one.
    Seed(kExplorer + L"RunMRU", {L"a"});

    Snapshot before = ProfileSnapshot(profile);
    engine.EraseRecentDocuments();
    SnapshotDifference difference = Compare(before, ProfileSnapshot(profile));

    // Snapshot names are relative to the profile root, and the 1 skips the backslash: with root
    // "C:\P" and folder "C:\P\Recent" the cut starts at 5 and gives "F Recent\".
    const std::wstring file = L"F " + recent.substr(profile.Root().size() + 1) + L"\\";
    EXPECT_THAT(difference.removed,
                UnorderedElementsAreArray({file + L"report.lnk", file + L"LETTER.LNK", file + L"plan.Lnk",
                                           file + L"Sub\\deeper.lnk", V(recentDocs, L"MRUListEx"), V(recentDocs, L"0"),
                                           V(recentDocs, L"1")}));
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(difference.changed, IsEmpty());
    EXPECT_THAT(log.Lines(), Contains(L"[File] Deleted: " + recent + L"\\LETTER.LNK"));
    EXPECT_THAT(log.Lines(), Contains(L"[Registry] Deleted: MRUListEx"));
    // Four shortcuts, three values and the end line.
    EXPECT_EQ(log.Lines().size(), 8u);
    EXPECT_EQ(log.Lines().back(), L"[File/Registry] Recent documents deleted.");
}

TEST_F(WindowsCleanersTest, EachHistoryCleanerEmptiesItsKeysAndNothingElse) {
    const std::wstring runMru = kExplorer + L"RunMRU", comDlg = kExplorer + L"ComDlg32\\";
    const std::wstring openSave = comDlg + L"OpenSaveMRU", openSavePidl = comDlg + L"OpenSavePidlMRU";
    // The keys of all the cleaners are seeded for each case, so one that reaches into another's
    // key is caught. ACMru\5001 and PlacesBar are in no expected list and must outlast every case.
    auto seedAll = [&] {
        Seed(runMru, {L"a", L"b", L"MRUList"});
        Seed(kAcMru + L"5603", {L"000", L"001"});
        Seed(kAcMru + L"5604", {L"000"});
        Seed(kAcMru + L"5647", {L"000"});
        Seed(kAcMru + L"5001", {L"000"});
        Seed(comDlg + L"LastVisitedMRU", {L"a", L"MRUList"});
        Seed(openSave, {L"a", L"MRUList"});
        Seed(openSave + L"\\txt", {L"a", L"MRUList"});
        Seed(openSave + L"\\*\\nested", {L"v"});
        Seed(comDlg + L"LastVisitedPidlMRU", {L"0", L"MRUListEx"});
        Seed(openSavePidl + L"\\*", {L"0"});
        Seed(openSavePidl + L"\\docx", {L"0"});
        Seed(comDlg + L"CIDSizeMRU", {L"0", L"MRUListEx"});
        Seed(comDlg + L"FirstFolder", {L"0"});
        Seed(comDlg + L"PlacesBar", {L"Place0"});
    };
    // The removed entries must match exactly, in any order, while the line count follows
    // deletions, not entries.
    struct Case {
        void (TDustvane::*operation)();
        std::vector<std::wstring> removed;
        std::wstring endLine;
        size_t lines;  // one per deleted value or key (a key's contents go with it), and the end line
    };
    // The dialog case shows the difference: 19 entries vanish, but through 9 deleted values and 4
    // deleted keys, the contents of those keys going unlogged. With the end line that makes 14.
    const Case cases[] = {
        {&TDustvane::EraseRunHistory,
         {V(runMru, L"a"), V(runMru, L"b"), V(runMru, L"MRUList")},
         L"[Registry] Run history deleted.", 4},
        {&TDustvane::EraseSearchHistory,
         {V(kAcMru + L"5603", L"000"), V(kAcMru + L"5603", L"001"), V(kAcMru + L"5604", L"000")},
         L"[Registry] Search history deleted.", 4},
        {&TDustvane::EraseFindComputerHistory, {V(kAcMru + L"5647", L"000")}, L"[Registry] Find computer history deleted.", 2},
        {&TDustvane::EraseOpenSaveHistory,
         {V(comDlg + L"LastVisitedMRU", L"a"), V(comDlg + L"LastVisitedMRU", L"MRUList"), V(openSave, L"a"),
          V(openSave, L"MRUList"), K(openSave + L"\\txt"), V(openSave + L"\\txt", L"a"),
          V(openSave + L"\\txt", L"MRUList"), K(openSave + L"\\*"), K(openSave + L"\\*\\nested"),
          V(openSave + L"\\*\\nested", L"v"), V(comDlg + L"LastVisitedPidlMRU", L"0"),
          V(comDlg + L"LastVisitedPidlMRU", L"MRUListEx"), K(openSavePidl + L"\\*"), V(openSavePidl + L"\\*", L"0"),
          K(openSavePidl + L"\\docx"), V(openSavePidl + L"\\docx", L"0"), V(comDlg + L"CIDSizeMRU", L"0"),
          V(comDlg + L"CIDSizeMRU", L"MRUListEx"), V(comDlg + L"FirstFolder", L"0")},
         L"[Registry] Dialog MRU deleted.", 14},
    };
    // Each cleaner runs twice, first with nothing to find and then on fresh seeds. Deleting the
    // Software branch also clears what the previous case left, so each case starts from the same
    // keys; it relies on the sandbox standing in for the user's registry.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.endLine));
        // Without its keys a cleaner writes only its end line.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software");
        log.written.clear();
        (engine.*c.operation)();
        EXPECT_THAT(log.Lines(), ElementsAre(c.endLine));

        seedAll();
        Snapshot before = SnapshotKey(HKEY_CURRENT_USER, L"");
        // Drops the end line of the empty run, which would otherwise be counted with this one.
        log.written.clear();
        (engine.*c.operation)();
        SnapshotDifference difference = Compare(before, SnapshotKey(HKEY_CURRENT_USER, L""));
        EXPECT_THAT(difference.removed, UnorderedElementsAreArray(c.removed));
        EXPECT_THAT(difference.added, IsEmpty());
        EXPECT_THAT(difference.changed, IsEmpty());
        // Stops here on an empty log, because back() on an empty vector is undefined.
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().back(), c.endLine);
        EXPECT_EQ(log.Lines().size(), c.lines);
    }
}

// A clipboard that cannot be opened gives an exception and no log line, and its text stays. The
// failure to empty an opened clipboard is a different path, tested below.
TEST_F(WindowsCleanersTest, TheClipboardIsEmptiedUnlessAnotherProgramHoldsIt) {
    ASSERT_TRUE(PutTextOnClipboard(L"a secret"));
    engine.EraseClipboard();
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_THAT(log.Lines(), ElementsAre(L"[Memory] Clipboard cleaned."));

    ASSERT_TRUE(PutTextOnClipboard(L"a secret"));
    {
        // The inner scope releases the clipboard before the last erase, which would otherwise
        // throw as well.
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Holds());
        log.written.clear();
        try {
            engine.EraseClipboard();
            // Reached only when nothing was thrown. It records a failure without throwing, so the
            // handler below cannot hide it.
            ADD_FAILURE() << "the clipboard was opened while another holder had it";
        } catch (const AppError& error) {
            EXPECT_EQ(error.Text(), L"Cannot open clipboard");
        }
    }
    EXPECT_TRUE(ClipboardHasText());
    EXPECT_THAT(log.Lines(), IsEmpty());
    // Leaves no test text on the clipboard, which is shared with the rest of the desktop session.
    engine.EraseClipboard();
}

namespace {

// A window of another thread that owns the clipboard and opens it again when it is told that the
// clipboard is being emptied, as a clipboard keeper might: the emptying then fails.
LRESULT CALLBACK ClipboardKeeperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message arrives while the other thread is still inside EmptyClipboard. The clipboard
    // opened here stays open until the keeper thread closes it after its message loop.
    if (message == WM_DESTROYCLIPBOARD) OpenClipboard(nullptr);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// The keeper thread puts text on the clipboard and signals; the engine then tries to empty it;
// WM_QUIT ends the keeper, and only after the join are the text and the log checked.
TEST_F(WindowsCleanersTest, AClipboardThatCouldNotBeEmptiedGivesAnErrorLine) {
    UniqueKernelHandle owning(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Written by the keeper before it sets the event and read here after the wait, so the event
    // orders the two accesses.
    DWORD keeperThread = 0;
    std::thread keeper([&] {
        keeperThread = GetCurrentThreadId();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ClipboardKeeperProc;
        windowClass.lpszClassName = L"SweeporaClipboardKeeper";
        RegisterClassW(&windowClass);
        // A message-only window is enough to own the clipboard and to receive the message about
        // its emptying.
        HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        if (OpenClipboard(window)) {
            // This call makes the window that opened the clipboard its owner, and only the owner
            // is sent WM_DESTROYCLIPBOARD.
            EmptyClipboard();
            const wchar_t text[] = L"a secret";
            // SetClipboardData wants movable memory and takes it over on success, so it is not
            // freed here. The size includes the terminating null: 9 characters of 2 bytes, 18 in
            // all.
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
            memcpy(GlobalLock(memory), text, sizeof(text));
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
        }
        // Outside the condition, so the waiting test goes on even if the clipboard could not be
        // opened.
        SetEvent(owning.get());
        // The loop must run while the engine works: a message sent from another thread is handled
        // only when this thread asks for messages.
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        // Closes what the window procedure opened; only the thread that opened the clipboard can
        // do it.
        CloseClipboard();
        DestroyWindow(window);
        UnregisterClassW(windowClass.lpszClassName, nullptr);
    });
    WaitForSingleObject(owning.get(), 30000);

    engine.EraseClipboard();

    PostThreadMessageW(keeperThread, WM_QUIT, 0, 0);
    // After the join the keeper has closed the clipboard, so the last erase below can open it.
    keeper.join();
    EXPECT_TRUE(ClipboardHasText());
    ASSERT_EQ(log.Lines().size(), 1u);
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // start of the line.
    EXPECT_EQ(log.Lines()[0].rfind(L"[Error]: ", 0), 0u) << ToUtf8(log.Lines()[0]);
    EXPECT_NE(log.Lines()[0].find(L"Clipboard"), std::wstring::npos);
    engine.EraseClipboard();
}

namespace {

// The temporary folder is all files: no registry sandbox, so that the marks for deletion at restart can
// be read where Windows keeps them.
class TempFolderTest : public ::testing::Test {
protected:
    // The three folders are redirected into scratch before a test body runs, with the temporary
    // folder inside the profile as on a real system.
    TempFolderTest() {
        const std::pair<int, std::wstring> folders[] = {
            {kTempFolder, temp}, {CSIDL_PROFILE, profile}, {CSIDL_WINDOWS, windows}};
        for (const auto& [id, folder] : folders) {
            MakeFolder(folder);
            OverrideSpecialFolder(id, folder);
        }
    }
    // The overrides apply to the whole process and would otherwise reach later tests.
    ~TempFolderTest() override { ClearSpecialFolderOverrides(); }

    // The paths below are built from this folder and from each other, so scratch, profile and temp
    // must stay declared in this order.
    ScratchFolder scratch;
    const std::wstring profile = scratch / L"Profile", windows = scratch / L"Windows";
    const std::wstring temp = profile + L"\\AppData\\Local\\Temp";
    TDustvane engine;
    LogRecorder log{engine};
};

}  // namespace

TEST_F(TempFolderTest, EverythingInItGoesButTheFolderAndAFileInUse) {
    MakeFolder(temp + L"\\Sub\\Deeper");
    MakeFolder(temp + L"\\Hidden");
    // Unlike in the recent documents, a hidden system folder is entered and removed here.
    SetFileAttributesW((temp + L"\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    for (const wchar_t* name : {L"a.tmp", L"Sub\\b.tmp", L"Sub\\Deeper\\c", L"Hidden\\d.dat", L"ro.tmp", L"busy.log"})
        WriteFileBytes(temp + L"\\" + name, "temporary");
    SetFileAttributesW((temp + L"\\ro.tmp").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const std::wstring busy = temp + L"\\busy.log";
    // Sharing 0 refuses every other open for reading, writing or deleting while the handle lives,
    // so the erase can neither overwrite nor remove the file.
    UniqueFile holder(CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    engine.WipeMode = 1;
    engine.EraseTempFiles();
    // Released first, because the snapshot below has to read the file's content.
    holder.reset();

    EXPECT_TRUE(FolderExists(temp));
    EXPECT_EQ(SnapshotFolder(temp), (Snapshot{{L"F busy.log", "temporary"}}));
    EXPECT_TRUE(MarkedForRestart(busy));
    auto lines = log.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), L"[File] Start Deleting windows temp folder...");
    EXPECT_THAT(lines, Contains(L"[File] Can't Delete File" + busy));
    EXPECT_THAT(lines, Contains(L"[File] Can't delete: " + busy));
    EXPECT_THAT(lines, Contains(L"[File] Deleted: " + temp + L"\\Sub\\Deeper\\c"));
    EXPECT_EQ(lines.back(), L"Completed.");
    // The start line, five deleted files, two lines about the busy file and the end line; the
    // removed folders add none.
    EXPECT_EQ(lines.size(), 1u + 5 + 2 + 1);
}

TEST_F(TempFolderTest, AProfileOrWindowsFolderReportedAsTemporaryIsLeftAlone) {
    // Windows answers with these when no temporary folder is set.
    WriteFileBytes(temp + L"\\a.tmp", "temporary");
    // The temporary folder lies inside the profile, so a cleaner that accepted the profile would
    // take a.tmp along with precious.doc. The snapshot covers all of scratch and shows either
    // loss.
    for (const std::wstring& folder : {profile, windows}) {
        WriteFileBytes(folder + L"\\precious.doc", "keep");
        OverrideSpecialFolder(kTempFolder, folder);
        Snapshot before = SnapshotFolder(scratch.Path());
        log.written.clear();
        engine.EraseTempFiles();
        EXPECT_EQ(SnapshotFolder(scratch.Path()), before);
        // A refused folder is not reported as an error: the start and end lines are written as for
        // an ordinary run.
        EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Start Deleting windows temp folder...", L"Completed."));
    }
}

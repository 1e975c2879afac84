// A full erase run over the Windows, Office and application tracks on a seeded user profile: scratch
// special folders, a sandboxed registry, a stand-in for the Recycle Bin's storage, the clipboard and
// Media Player Classic's settings file. Every seeded trace must be gone and nothing else changed.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <optional>

#include "EraseFixture.h"
#include "common/Clipboard.h"
#include "common/Snapshot.h"
#include "common/WorkSeams.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "erase/RecycleBin.h"
#include "erase/RuleSets.h"
#include "support/Error.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/Security.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

// Seeds the profile and remembers which entries are traces, as snapshot names.
class SeededProfile {
public:
    explicit SeededProfile(const std::wstring& root) : root_(root) {}

    void TraceValues(const std::wstring& key, std::initializer_list<const wchar_t*> names) {
        Values(key, names, true);
    }
    void KeepValues(const std::wstring& key, std::initializer_list<const wchar_t*> names) {
        Values(key, names, false);
    }
    // The key goes with its values.
    void TraceKey(const std::wstring& key, std::initializer_list<const wchar_t*> names) {
        Values(key, names, true);
        traces.push_back(KeyEntry(key));
    }
    void TraceFile(const std::wstring& relative) { File(relative, true); }
    void KeepFile(const std::wstring& relative) { File(relative, false); }
    void TraceFolder(const std::wstring& relative) {
        MakeFolder(root_ + L"\\" + relative);
        traces.push_back(L"D " + relative);
    }

    std::vector<std::wstring> traces;

private:
    void Values(const std::wstring& key, std::initializer_list<const wchar_t*> names, bool trace) {
        SeedValues(key, names);
        if (!trace) return;
        for (const wchar_t* name : names) traces.push_back(ValueEntry(key, name));
    }
    void File(const std::wstring& relative, bool trace) {
        std::wstring path = root_ + L"\\" + relative;
        MakeFolder(FolderOf(path));
        WriteFileBytes(path, "content of " + ToUtf8(relative));
        if (trace) traces.push_back(L"F " + relative);
    }

    std::wstring root_;
};

class ProfileRunTest : public EraseTest {
protected:
    Snapshot Everything() const {
        Snapshot snapshot = SnapshotFolder(profile.Root());
        Merge(snapshot, SnapshotKey(HKEY_CURRENT_USER, L""));
        for (const auto& [name, content] : SnapshotKey(HKEY_LOCAL_MACHINE, L"")) snapshot[L"HKLM " + name] = content;
        return snapshot;
    }

    // A special folder's place relative to the profile's root, with more names below it.
    std::wstring In(int folderId, const std::wstring& below) const {
        return profile.Folder(folderId).substr(profile.Root().size() + 1) + L"\\" + below;
    }

};

}  // namespace

TEST_F(ProfileRunTest, ARunOverTracks14To31LeavesNoTraceAndChangesNothingElse) {
    SeededProfile seed(profile.Root());
    const std::wstring explorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
    const std::wstring acMru = L"Software\\Microsoft\\Search Assistant\\ACMru\\";
    const std::wstring office = L"Software\\Microsoft\\Office\\";
    const std::wstring frontPage = L"Software\\Microsoft\\FrontPage\\Explorer\\FrontPage Explorer\\";
    const std::wstring winZip = L"Software\\Nico Mak Computing\\WinZip\\", winRar = L"Software\\WinRAR\\";
    const std::wstring player = L"Software\\Microsoft\\MediaPlayer\\Player\\";
    const std::wstring wordPad = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\";

    // Windows: recent documents, histories, dialogs (tracks 14 to 17, 21).
    seed.TraceFile(In(CSIDL_RECENT, L"report.lnk"));
    seed.TraceFile(In(CSIDL_RECENT, L"Old\\budget.LNK"));
    seed.KeepFile(In(CSIDL_RECENT, L"notes.txt"));
    seed.TraceKey(explorer + L"RecentDocs", {L"MRUListEx", L"0"});  // Word's rules take the whole key
    seed.TraceKey(explorer + L"RecentDocs\\.doc", {L"MRUListEx", L"0"});
    seed.TraceValues(explorer + L"RunMRU", {L"a", L"MRUList"});
    seed.TraceValues(acMru + L"5603", {L"000"});
    seed.TraceValues(acMru + L"5604", {L"000"});
    seed.TraceValues(acMru + L"5647", {L"000"});
    seed.KeepValues(acMru + L"5001", {L"000"});
    seed.TraceValues(explorer + L"ComDlg32\\LastVisitedMRU", {L"a", L"MRUList"});
    seed.TraceValues(explorer + L"ComDlg32\\OpenSaveMRU", {L"a", L"MRUList"});
    seed.TraceKey(explorer + L"ComDlg32\\OpenSaveMRU\\doc", {L"a", L"MRUList"});
    seed.TraceValues(explorer + L"ComDlg32\\LastVisitedPidlMRU", {L"0"});
    seed.TraceKey(explorer + L"ComDlg32\\OpenSavePidlMRU\\*", {L"0"});
    seed.TraceValues(explorer + L"ComDlg32\\CIDSizeMRU", {L"0"});  // which programs used the dialogs
    seed.KeepValues(explorer + L"Advanced", {L"Hidden"});

    // The temporary folder (track 18).
    seed.TraceFile(In(kTempFolder, L"a.tmp"));
    seed.TraceFolder(In(kTempFolder, L"Setup"));
    seed.TraceFile(In(kTempFolder, L"Setup\\b.tmp"));

    // The Recycle Bin (track 19): the user's bin folder of a drive, the profile's folder standing in for the
    // drive's root.
    const std::wstring bin = L"$Recycle.Bin\\" + SidText(CurrentUserSid()) + L"\\";
    seed.TraceFile(bin + L"$R1.doc");
    seed.TraceFile(bin + L"$I1.doc");
    seed.KeepFile(bin + L"desktop.ini");
    seed.TraceFolder(bin + L"$R2");
    seed.TraceFile(bin + L"$R2\\a.txt");
    seed.TraceFolder(bin + L"$R2\\Sub");
    seed.TraceFile(bin + L"$R2\\Sub\\b.txt");
    seed.TraceFile(bin + L"$I2");
    const RecycleBinPlaces binPlaces{.driveRoots = {profile.Root()}, .listItems = [] { return std::vector<std::wstring>{}; }};

    // Office (tracks 22 to 26).
    seed.TraceFile(In(CSIDL_APPDATA, L"Microsoft\\Office\\Recent\\Budget.xls.LNK"));
    seed.TraceFile(In(CSIDL_APPDATA, L"Microsoft\\Office\\Recent\\index.dat"));
    seed.TraceFolder(In(CSIDL_APPDATA, L"Microsoft\\Office\\Recent\\Old"));
    seed.TraceFile(In(CSIDL_APPDATA, L"Microsoft\\Office\\Recent\\Old\\Plan.doc.LNK"));
    seed.KeepFile(In(CSIDL_APPDATA, L"Microsoft\\Office\\Templates\\Normal.dot"));
    seed.KeepFile(In(CSIDL_PERSONAL, L"letter.doc"));
    for (const wchar_t* version : {L"9.0", L"10.0", L"11.0", L"12.0"}) {
        std::wstring base = office + version;
        seed.TraceValues(base + L"\\Word\\Data", {L"Settings"});
        seed.KeepValues(base + L"\\Word\\Data", {L"Toolbars"});
        seed.TraceKey(base + L"\\Access\\Settings", {L"MRU1"});
        seed.KeepValues(base + L"\\Excel\\Options", {L"Font"});
    }
    for (const wchar_t* version : {L"9.0", L"10.0", L"11.0"}) {
        seed.TraceKey(office + version + L"\\Excel\\Recent Files", {L"File1"});
        seed.TraceKey(office + version + L"\\PowerPoint\\Recent File List", {L"File1"});
    }
    seed.TraceKey(office + L"12.0\\Excel\\File MRU", {L"Item 1"});
    seed.TraceKey(office + L"12.0\\PowerPoint\\File MRU", {L"Item 1"});
    for (const wchar_t* list : {L"Recent File List", L"Recent Page List", L"Recent Web List"})
        seed.TraceKey(frontPage + list, {L"File1"});
    seed.KeepValues(frontPage + L"Settings", {L"Theme"});

    // Applications (tracks 27 to 31).
    seed.TraceKey(winZip + L"extract", {L"extract1"});
    seed.TraceKey(winZip + L"filemenu", {L"filemenu1"});
    seed.TraceKey(winZip + L"directories", {L"ExtractTo", L"DefDir"});
    seed.KeepValues(winZip + L"WinZip", {L"Name"});
    seed.TraceKey(winRar + L"ArcHistory", {L"0"});
    seed.TraceKey(winRar + L"DialogEditHistory\\ArcName", {L"0"});
    seed.traces.push_back(L"K " + winRar + L"DialogEditHistory");
    seed.TraceValues(winRar + L"General", {L"LastFolder"});
    seed.KeepValues(winRar + L"General", {L"Toolbar"});
    seed.TraceValues(winRar + L"Compression", {L"deffolder"});
    seed.KeepValues(winRar + L"Compression", {L"level"});
    seed.TraceValues(winRar + L"Extraction", {L"deffolder", L"lastfolder"});
    seed.KeepValues(winRar + L"Extraction", {L"overwrite"});
    seed.TraceValues(winRar + L"Paths", {L"startfolder"});
    for (const wchar_t* list : {L"RecentFileList", L"RecentURLList", L"Settings"}) seed.TraceKey(player + list, {L"File0"});
    seed.KeepValues(player + L"Preferences", {L"Volume"});
    seed.TraceKey(wordPad + L"Recent File List", {L"File1"});
    seed.KeepValues(wordPad + L"Options", {L"FrameRect"});
    // Media Player Classic's fixed place, in the profile's scratch instead of the prefix's Program Files.
    // Two blocks long, so that the shredder's pauses between blocks show the file while it is overwritten.
    const std::wstring mediaPlayerClassic = L"Program Files\\Media Player Classic";
    const std::wstring mediaPlayerIni = profile.Root() + L"\\" + mediaPlayerClassic + L"\\mplayerc.ini";
    const std::string recentFiles = "[Settings]\r\nRecentFile1=C:\\films\\secret.avi\r\n";
    MakeFolder(profile.Root() + L"\\" + mediaPlayerClassic);
    WriteFileBytes(mediaPlayerIni, recentFiles + std::string(2 * kOverwriteBlockSize - recentFiles.size(), ';'));
    WriteFileBytes(profile.Root() + L"\\" + mediaPlayerClassic + L"\\mplayerc.exe", "program");
    seed.traces.push_back(L"F " + mediaPlayerClassic + L"\\mplayerc.ini");
    runs.Targets().mediaPlayerClassicIni = mediaPlayerIni;
    // The shredder shares the file with nobody: a view mapped before the run shows its first block written,
    // and goes then, so that the file can go too.
    bool mediaPlayerOverwritten = false;
    std::optional<MappedView> mediaPlayerView;
    mediaPlayerView.emplace(mediaPlayerIni);
    WorkProgressHook watch([&] {
        if (!mediaPlayerView) return;
        std::string now = mediaPlayerView->Bytes();
        mediaPlayerOverwritten = now.size() == 2 * kOverwriteBlockSize && now.find("secret.avi") == std::string::npos;
        if (mediaPlayerOverwritten) mediaPlayerView.reset();
    });

    ASSERT_TRUE(PutTextOnClipboard(L"copied secret"));
    // The shell's folder removal makes the folder keys every profile has when they are missing (once in a
    // process): it makes them before the comparison, not during the run.
    const std::wstring shellWarmUp = profile.Root() + L"\\shell-warm-up";
    MakeFolder(shellWarmUp);
    std::wstring from = shellWarmUp + std::wstring(2, L'\0');
    SHFILEOPSTRUCTW removal{};
    removal.wFunc = FO_DELETE;
    removal.pFrom = from.c_str();
    removal.fFlags = FOF_NO_UI;
    ASSERT_EQ(SHFileOperationW(&removal), 0);
    Snapshot before = Everything();

    runs.Targets().engine = &engine;
    runs.Targets().shredRecycleBinItems = [&] { return ShredRecycleBin(engine, binPlaces); };
    shred = {ShredMethodKind::DoDThreePass, 2};
    for (int trackId = 14; trackId <= 31; ++trackId) Box(trackId).Click();
    runs.RunEraseList();

    SnapshotDifference difference = Compare(before, Everything());
    EXPECT_THAT(difference.removed, UnorderedElementsAreArray(seed.traces));
    // The one thing the run adds is its own log.
    const std::wstring logs = L"Profile\\AppData\\Local\\Sweepora";
    ASSERT_EQ(list.RunLogPath().rfind(profile.Root() + L"\\" + logs + L"\\Logs\\", 0), 0u);
    EXPECT_THAT(difference.added, UnorderedElementsAre(L"D " + logs, L"D " + logs + L"\\Logs",
                                                       L"F " + list.RunLogPath().substr(profile.Root().size() + 1)));
    EXPECT_THAT(difference.changed, IsEmpty());
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_TRUE(mediaPlayerOverwritten) << "Media Player Classic's settings were deleted unshredded";
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(18, L"Completed."));
    // The run handed its shredding settings to the engine.
    EXPECT_EQ(engine.WipeMode, 2);
    EXPECT_EQ(engine.WipePasses, 2);
}

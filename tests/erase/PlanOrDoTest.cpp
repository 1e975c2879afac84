// Planning and erasing share one walk: a plan over every track of a seeded profile changes nothing at all,
// and the erase that follows removes exactly what the plan listed.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "ShreddingFixture.h"
#include "common/Clipboard.h"
#include "common/HelperProcess.h"
#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/BrowserSchemas.h"
#include "engine/BrowserStoreSupport.h"
#include "engine/DnsCache.h"
#include "engine/Dustvane.h"
#include "erase/EraseSession.h"
#include "erase/ItemsByTrack.h"
#include "erase/RecycleBin.h"
#include "erase/TrackSelection.h"
#include "support/Error.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/Registry.h"
#include "support/Security.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::IsEmpty;

namespace {

const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
const std::wstring kIntelliForms = L"Software\\Microsoft\\Internet Explorer\\IntelliForms\\";
const std::wstring kExtensibleCache =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Extensible Cache\\";
const std::wstring kUser = L"HKEY_CURRENT_USER\\";

// The shredder's settings of a plain run; each run below makes its own engine.
class PlanOrDoTest : public ShreddingTest {
protected:
    std::wstring In(int folderId, const std::wstring& below) const { return profile.Folder(folderId) + L"\\" + below; }
    void File(const std::wstring& path, const std::string& content = "trace") const {
        MakeFolder(FolderOf(path));
        WriteFileBytes(path, content);
    }
    void Copy(const std::wstring& set, const std::wstring& fixture, const std::wstring& to) const {
        MakeFolder(FolderOf(to));
        ASSERT_TRUE(CopyFileW(FixturePath(set, fixture).c_str(), to.c_str(), FALSE)) << ToUtf8(fixture);
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    static void Keep(const std::wstring& list, const std::wstring& item) {
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\" + list, item, L"");
    }

    // A trace of every kind each track removes, beside what must stay.
    void SeedProfile() {
        // Internet Explorer: typed addresses (the kept one already first), cookies and their index, the cache
        // and history with their real index files, the side keys and the autocomplete data.
        Keep(L"url_ie", L"http://kept.example");
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url1",
                       L"http://kept.example/");
        WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url2",
                       L"http://tracked.example/");
        SeedValues(kExplorer + L"RunMRU", {L"a", L"MRUList"});
        Keep(L"cookies_ie", L"kept.example");
        for (const wchar_t* name :
             {L"index.dat", L"alice@kept[1].txt", L"alice@kept[2].txt", L"alice@gone[1].txt", L"alice@leak[1].txt"})
            Copy(L"project", std::wstring(L"Cookies\\") + name, In(CSIDL_COOKIES, name));
        Copy(L"shared", L"indexdat\\Content.IE5_index.dat", In(CSIDL_INTERNET_CACHE, L"Content.IE5\\index.dat"));
        File(In(CSIDL_INTERNET_CACHE, L"Content.IE5\\X1Y2Z3\\page[1].htm"), std::string(5000, 'p'));
        Copy(L"shared", L"indexdat\\History.IE5_index.dat", In(CSIDL_HISTORY, L"History.IE5\\index.dat"));
        Copy(L"shared", L"indexdat\\MSHist012013031020130311_index.dat",
             In(CSIDL_HISTORY, L"History.IE5\\MSHist012013031020130311\\index.dat"));
        SeedValues(kExtensibleCache + L"MSHist012013031020130311", {L"CachePath"});
        SeedValues(kExtensibleCache + L"UserData", {L"CachePath"});
        SeedValues(kIntelliForms + L"Storage1", {L"hash1"});
        SeedValues(kIntelliForms + L"Storage1\\sub", {L"hash2"});
        SeedValues(kIntelliForms + L"SPW", {L"site"});
        SeedValues(kIntelliForms + L"Storage2", {L"hash3"});
        // A key that lets nobody write: the erase grants itself access first, a plan must not.
        SeedValues(kIntelliForms + L"Storage2\\locked", {L"secret"});
        UniqueRegKey locked;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kIntelliForms + L"Storage2\\locked").c_str(), 0, KEY_ALL_ACCESS,
                                locked.put()),
                  ERROR_SUCCESS);
        ASSERT_TRUE(RestrictToReading(locked.get()));

        // Firefox: a profile with a cookie file of kept and other domains, and each file a track removes.
        const std::wstring firefox = In(CSIDL_APPDATA, L"Mozilla\\Firefox\\Profiles\\abc.default");
        Keep(L"cookies_firefox", L".kept.com");
        File(firefox + L"\\cookies.txt",
             "# HTTP Cookie File\n.kept.com\tTRUE\t/\tFALSE\t2147483647\tid\tv1\n"
             "ads.net\tFALSE\t/\tFALSE\t0\ta\tb\n#HttpOnly_.ads.net\tTRUE\t/\tFALSE\t0\tc\td\n");
        for (const wchar_t* name : {L"history.dat", L"formhistory.dat", L"signons.txt", L"prefs.js", L"user.js",
                                    L"Cache\\_CACHE_MAP_", L"Cache\\0A\\1F2E3D4Cd01"})
            File(firefox + L"\\" + name);
        Copy(L"shared", L"firefox\\downloads.rdf", firefox + L"\\downloads.rdf");

        // Chrome: a cookie database of kept and other hosts with rows still in its write-ahead log, and a
        // history database; the plan counts the rows the erase deletes without touching either.
        const std::wstring chrome = In(CSIDL_LOCAL_APPDATA, L"Google\\Chrome\\User Data\\Default");
        Keep(L"cookies_chromium", L".kept.example");
        MakeDatabase(chrome + L"\\Network\\Cookies", kChromiumCookiesSchema,
                     "INSERT INTO cookies VALUES (1, '.kept.example', 'sid', 'k', '/', 0, 1, 1, 1, 1, 1, 1, X'', 0);"
                     "INSERT INTO cookies VALUES (2, 'ads.example', 'uid', 'a', '/', 0, 0, 0, 2, 0, 0, 1, X'', 0);"
                     "INSERT INTO cookies VALUES (3, 'ads.example', 'seen', 'b', '/x', 0, 0, 0, 3, 0, 0, 1, X'', 0);",
                     Journal::WalWithFrames);
        MakeDatabase(chrome + L"\\History", kChromiumHistorySchema,
                     "INSERT INTO urls VALUES (1, 'https://private.example/', 'Private', 1, 1, 13300000000000000, 0);"
                     "INSERT INTO visits (id, url, visit_time, transition) VALUES (1, 1, 13300000000000000, 1);"
                     "INSERT INTO visits (id, url, visit_time, transition) VALUES (2, 1, 13300000000000001, 1);");

        // Windows: recent documents, the histories, the temporary folder, the open and save dialogs.
        Copy(L"shared", L"lnk\\plaso_example.lnk", In(CSIDL_RECENT, L"report.lnk"));
        File(In(CSIDL_RECENT, L"notes.txt"));
        SeedValues(kExplorer + L"RecentDocs", {L"MRUListEx", L"0"});
        SeedValues(L"Software\\Microsoft\\Search Assistant\\ACMru\\5603", {L"000"});
        SeedValues(L"Software\\Microsoft\\Search Assistant\\ACMru\\5647", {L"000"});
        File(In(kTempFolder, L"a.tmp"), std::string(3000, 't'));
        File(In(kTempFolder, L"Setup\\Sub\\b.tmp"));
        SeedValues(kExplorer + L"ComDlg32\\OpenSaveMRU\\doc", {L"a", L"MRUList"});
        SeedValues(kExplorer + L"ComDlg32\\LastVisitedMRU", {L"a"});
        SeedValues(kExplorer + L"Advanced", {L"Hidden"});

        // The user's bin folder of a drive (the profile's folder standing in for its root), and the clipboard.
        File(Bin() + L"\\$R1.doc", std::string(700, 'r'));
        File(Bin() + L"\\$I1.doc");
        File(Bin() + L"\\desktop.ini");
        File(Bin() + L"\\$R2\\a.txt");
        File(Bin() + L"\\$I2");
        ASSERT_TRUE(PutTextOnClipboard(L"copied secret"));

        // Office and the applications: a rule-set folder, rule keys and Media Player Classic's settings.
        File(In(CSIDL_APPDATA, L"Microsoft\\Office\\Recent\\Budget.xls.LNK"));
        File(In(CSIDL_APPDATA, L"Microsoft\\Office\\Recent\\Old\\Plan.doc.LNK"));
        File(In(CSIDL_APPDATA, L"Microsoft\\Office\\Templates\\Normal.dot"));
        SeedValues(L"Software\\Microsoft\\Office\\11.0\\Word\\Data", {L"Settings", L"Toolbars"});
        SeedValues(L"Software\\Microsoft\\Office\\12.0\\Excel\\File MRU", {L"Item 1"});
        SeedValues(L"Software\\WinRAR\\General", {L"LastFolder", L"Toolbar"});
        SeedValues(L"Software\\WinRAR\\ArcHistory\\deep", {L"0"});
        File(profile.Root() + L"\\Program Files\\Media Player Classic\\mplayerc.ini", "[Settings]\r\nRecentFile1=x\r\n");
        SeedValues(L"Software\\Microsoft\\Office\\16.0\\Word\\User MRU\\LiveId_1\\File MRU", {L"Item 1", L"Max Display"});
        SeedValues(L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List", {L"File1"});
        File(In(CSIDL_APPDATA, L"vlc\\vlc-qt-interface.ini"), "[RecentsMRU]\nlist=file:///C:/a.mkv\n[General]\nx=1\n");

        // Windows 10 and 11: jump lists, thumbnails, Explorer's lists, program usage, folder views, error
        // reports and the activity database with rows in its write-ahead log.
        File(In(CSIDL_APPDATA, L"Microsoft\\Windows\\Recent\\AutomaticDestinations\\5f7b5f1e01b83767.automaticDestinations-ms"));
        File(In(CSIDL_LOCAL_APPDATA, L"Microsoft\\Windows\\Explorer\\thumbcache_32.db"), std::string(4000, 't'));
        File(In(CSIDL_LOCAL_APPDATA, L"Microsoft\\Windows\\Explorer\\iconcache_32.db"));
        SeedValues(kExplorer + L"TypedPaths", {L"url1"});
        SeedValues(kExplorer + L"WordWheelQuery", {L"0", L"MRUListEx"});
        SeedValues(kExplorer + L"UserAssist\\{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count", {L"HRZR_PGYFRFFVBA"});
        SeedValues(L"Software\\Microsoft\\Windows\\Shell\\BagMRU\\0", {L"0"});
        File(In(CSIDL_LOCAL_APPDATA, L"Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_a.exe_1\\Report.wer"));
        MakeDatabase(In(CSIDL_LOCAL_APPDATA, L"ConnectedDevicesPlatform\\L.alice\\ActivitiesCache.db"),
                     "CREATE TABLE [Activity]([Id] GUID PRIMARY KEY NOT NULL, [Payload] BLOB);"
                     "CREATE TABLE [Metadata]([Key] TEXT PRIMARY KEY NOT NULL, [Value] TEXT);",
                     "INSERT INTO Activity VALUES (X'01', 'a'); INSERT INTO Activity VALUES (X'02', 'b');"
                     "INSERT INTO Metadata VALUES ('Version', '1');",
                     Journal::WalWithFrames);
    }

    // Everything a run could touch, in detail: the profile's files and both registry roots.
    Snapshot Everything(SnapshotDetail detail) const {
        Snapshot snapshot = SnapshotFolder(profile.Root(), detail);
        Merge(snapshot, SnapshotKey(HKEY_CURRENT_USER, L"", detail));
        for (const auto& [name, content] : SnapshotKey(HKEY_LOCAL_MACHINE, L"", detail))
            snapshot[L"HKLM " + name] = content;
        return snapshot;
    }

    // One run over every track with an engine made now (it finds the Firefox profiles when it is made).
    ItemsByTrack Run(EraseMode mode) {
        // Wine's resolver flush is a stub; the run's other steps are what this test is about.
        auto flush = SetDnsCacheFlush([] { return true; });
        TDustvane engine;
        const RecycleBinPlaces binPlaces{.driveRoots = {profile.Root()},
                                         .listItems = [] { return std::vector<std::wstring>{}; }};
        TrackTargets targets{.engine = &engine,
                             .shredRecycleBinItems = [&] { return ShredRecycleBin(engine, binPlaces); },
                             .mediaPlayerClassicIni =
                                 profile.Root() + L"\\Program Files\\Media Player Classic\\mplayerc.ini"};
        ItemsByTrack items;
        EraseSession(targets, {}, mode).Run(TrackSelection::All().Ids(), items);
        SetDnsCacheFlush(flush);
        return items;
    }

    // The user's own bin folder below the profile's folder.
    std::wstring Bin() const { return profile.Root() + L"\\$Recycle.Bin\\" + SidText(CurrentUserSid()); }

    ProfileSandbox profile;
};

using ItemKey = std::tuple<int, std::wstring, std::wstring, int64_t, int64_t>;

std::vector<ItemKey> Sorted(const ItemsByTrack& run) {
    std::vector<ItemKey> keys;
    for (const TrackItems& track : run.Tracks())
        for (const EraseItem& item : track.items)
            keys.emplace_back(static_cast<int>(item.kind), UpperCaseText(item.path), UpperCaseText(item.name),
                              item.bytes, item.count);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::wstring> Failures(const ItemsByTrack& run) {
    std::vector<std::wstring> failures;
    for (const TrackItems& track : run.Tracks()) {
        for (const auto& [item, reason] : track.failures) failures.push_back(ItemText(item) + L": " + reason);
        if (!track.error.empty()) failures.push_back(track.error);
    }
    return failures;
}

// The snapshot name of an item's place, relative as the snapshot names them; a place outside the profile is
// named in full, so that a failure says where it is.
std::wstring EntryOf(const EraseItem& item, const std::wstring& root) {
    auto relative = [&](const std::wstring& path) {
        return path.size() > root.size() + 1 && SameText(path.substr(0, root.size() + 1), root + L"\\")
                   ? path.substr(root.size() + 1)
                   : L"outside the profile: " + path;  // never in a snapshot: the failure names it
    };
    // The Recycle Bin is the system's, shared by every test program (one that recycles files leaves them
    // there): it is no place in the profile, and its erase is compared in its own tests.
    if (item.path == kRecycleBinItem) return {};
    std::wstring key = item.path.rfind(kUser, 0) == 0 ? item.path.substr(kUser.size()) : std::wstring();
    switch (item.kind) {
        case EraseItemKind::File:
            if (item.path.back() == L'\\') return L"D " + relative(item.path.substr(0, item.path.size() - 1));
            return L"F " + relative(item.path);
        case EraseItemKind::IndexRecords:
        case EraseItemKind::CookieLines:
        case EraseItemKind::IniSection:
        case EraseItemKind::DatabaseRows: return L"F " + relative(item.path);
        case EraseItemKind::RegistryKey: return KeyEntry(key);
        case EraseItemKind::RegistryValue: return ValueEntry(key, item.name);
        default: return {};
    }
}

// True when the entry is the item's, or lies in a listed folder or below a listed key.
bool Covered(const std::wstring& entry, const std::vector<std::wstring>& listed) {
    const wchar_t kind = entry[0];
    const std::wstring name = entry.substr(2);
    for (const std::wstring& place : listed) {
        if (SameText(entry, place)) return true;
        const std::wstring holder = place.substr(2);
        bool inFolder = place[0] == L'D' && (kind == L'F' || kind == L'D');
        bool belowKey = place[0] == L'K' && (kind == L'K' || kind == L'V');
        if ((inFolder || belowKey) && name.size() > holder.size() &&
            SameText(name.substr(0, holder.size()), holder) &&
            (name[holder.size()] == L'\\' || (kind == L'V' && name[holder.size()] == L'|')))
            return true;
    }
    return false;
}

}  // namespace

TEST_F(PlanOrDoTest, APlanChangesNothingAndTheEraseRemovesExactlyWhatItListed) {
    SeedProfile();
    HelperProcess browsers(L"BrowserWindowHost.exe", L"IEFrame MozillaWindowClass");
    ASSERT_TRUE(browsers.Ready());
    const Snapshot before = Everything(SnapshotDetail::Everything);
    // Times and security are left out of what the erase is compared on: it changes them on what it keeps.
    const Snapshot contentBefore = Everything(SnapshotDetail::Content);

    const ItemsByTrack plan = Run(EraseMode::Plan);

    SnapshotDifference unchanged = Compare(before, Everything(SnapshotDetail::Everything));
    EXPECT_THAT(unchanged.removed, IsEmpty());
    EXPECT_THAT(unchanged.added, IsEmpty());
    EXPECT_THAT(unchanged.changed, IsEmpty());
    EXPECT_EQ(ClipboardText(), L"copied secret");
    EXPECT_TRUE(browsers.Running());
    EXPECT_NE(FindWindowW(L"IEFrame", nullptr), nullptr);
    EXPECT_THAT(Failures(plan), IsEmpty());
    // A few items of each kind, as the plan counted them.
    auto has = [&plan](EraseItemKind kind, const std::wstring& path, const std::wstring& name = L"",
                       int64_t count = 0) {
        for (const TrackItems& track : plan.Tracks())
            for (const EraseItem& item : track.items)
                if (item.kind == kind && SameText(item.path, path) && item.name == name && item.count == count)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(EraseItemKind::CookieLines, In(CSIDL_APPDATA, L"Mozilla\\Firefox\\Profiles\\abc.default\\cookies.txt"),
                    L"", 2));
    EXPECT_TRUE(has(EraseItemKind::IndexRecords, In(CSIDL_INTERNET_CACHE, L"Content.IE5\\index.dat"), L"", 35));
    EXPECT_TRUE(has(EraseItemKind::RegistryKey, kUser + kIntelliForms + L"Storage2\\locked"));
    EXPECT_TRUE(has(EraseItemKind::RegistryValue, kUser + L"Software\\Microsoft\\Internet Explorer\\TypedURLs", L"url2"));
    EXPECT_TRUE(has(EraseItemKind::File, In(kTempFolder, L"Setup\\")));
    EXPECT_TRUE(has(EraseItemKind::Clipboard, L""));
    const std::wstring chrome = In(CSIDL_LOCAL_APPDATA, L"Google\\Chrome\\User Data\\Default");
    EXPECT_TRUE(has(EraseItemKind::DatabaseRows, chrome + L"\\Network\\Cookies", L"cookies", 2));
    EXPECT_TRUE(has(EraseItemKind::DatabaseRows, chrome + L"\\History", L"visits", 2));
    EXPECT_TRUE(has(EraseItemKind::DatabaseRows, chrome + L"\\History", L"urls", 1));
    EXPECT_EQ(plan.Find(1)->items.size(), 3u);  // url2 and RunMRU's two values
    const std::wstring activities = In(CSIDL_LOCAL_APPDATA, L"ConnectedDevicesPlatform\\L.alice\\ActivitiesCache.db");
    EXPECT_TRUE(has(EraseItemKind::DatabaseRows, activities, L"Activity", 2));
    EXPECT_TRUE(has(EraseItemKind::IniSection, In(CSIDL_APPDATA, L"vlc\\vlc-qt-interface.ini"), L"RecentsMRU", 2));
    EXPECT_TRUE(has(EraseItemKind::DnsCache, L""));

    const ItemsByTrack erase = Run(EraseMode::Do);

    EXPECT_EQ(Sorted(erase), Sorted(plan));
    EXPECT_THAT(Failures(erase), IsEmpty());
    EXPECT_EQ(ClipboardText(), L"");
    // What the erase changed is what the plan listed, and each listed item is gone (or, for records and
    // cookie lines, its file changed).
    std::vector<std::wstring> listed, covered;
    for (const TrackItems& track : plan.Tracks())
        for (const EraseItem& item : track.items)
            if (std::wstring entry = EntryOf(item, profile.Root()); !entry.empty()) listed.push_back(entry);
    covered = listed;
    // A database changes with its write-ahead log and journal.
    for (const std::wstring& entry : listed)
        for (const wchar_t* suffix : {L"-wal", L"-shm", L"-journal"}) covered.push_back(entry + suffix);
    SnapshotDifference difference = Compare(contentBefore, Everything(SnapshotDetail::Content));
    for (const std::wstring& entry : difference.removed) EXPECT_TRUE(Covered(entry, covered)) << ToUtf8(entry);
    for (const std::wstring& entry : difference.changed) EXPECT_TRUE(Covered(entry, covered)) << ToUtf8(entry);
    EXPECT_THAT(difference.added, IsEmpty());
    for (const std::wstring& entry : listed) {
        bool gone = std::find(difference.removed.begin(), difference.removed.end(), entry) != difference.removed.end();
        bool changed = std::find(difference.changed.begin(), difference.changed.end(), entry) != difference.changed.end();
        EXPECT_TRUE(gone || changed) << ToUtf8(entry);
    }
}

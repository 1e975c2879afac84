// The tracks of Windows 10 and 11, of Office 2010 and later, of Paint and of VLC, each run by its key
// over a profile seeded as those programs leave it: a plan changes nothing and lists what the erase then
// removes; what the erase removes is exactly the track's traces, and what lies beside them stays.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <tuple>

#include "ShreddingFixture.h"
#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/BrowserStoreSupport.h"
#include "engine/DnsCache.h"
#include "engine/Dustvane.h"
#include "erase/EraseSession.h"
#include "erase/ItemsByTrack.h"
#include "erase/Tracks.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/Paths.h"
#include "support/TextCase.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// Both prefixes end in a backslash, so a key name is appended directly: kOffice + L"16.0\\" +
// L"Word" gives Software\Microsoft\Office\16.0\Word.
const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
const std::wstring kOffice = L"Software\\Microsoft\\Office\\";

using ItemKey = std::tuple<int, std::wstring, std::wstring, int64_t>;

// Flattens a run to one sorted list of kind, path, name and count, dropping the track and the
// order in which items were found, so that a plan and an erase can be compared with ==. Paths are
// upper-cased because Windows paths ignore case; value names are compared as they are.
std::vector<ItemKey> Sorted(const ItemsByTrack& run) {
    std::vector<ItemKey> keys;
    for (const TrackItems& track : run.Tracks())
        for (const EraseItem& item : track.items)
            keys.emplace_back(static_cast<int>(item.kind), UpperCaseText(item.path), item.name, item.count);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Gives one line for each failed item, over all tracks of the run: the item's text, a colon and
// the reason. An empty list means that no failure was reported.
std::vector<std::wstring> Failures(const ItemsByTrack& run) {
    std::vector<std::wstring> failures;
    for (const TrackItems& track : run.Tracks())
        for (const auto& [item, reason] : track.failures) failures.push_back(ItemText(item) + L": " + reason);
    return failures;
}

// Whether a snapshot entry is one a pattern names: "F file" and "V key|value" exactly, "D folder" and
// "K key" with everything below them, "V key|" every value of the key.
bool Named(const std::wstring& entry, const std::wstring& pattern) {
    // The bar ends the key name, which makes a prefix test enough: "V ...\WordWheelQuery|" matches
    // "V ...\WordWheelQuery|0" but not "V ...\WordWheelQueryOld|0". The pattern must not be empty,
    // as back() is undefined on an empty string.
    if (pattern.back() == L'|') return entry.rfind(pattern, 0) == 0;
    if (entry == pattern) return true;
    const std::wstring place = pattern.substr(2);
    // The backslash after the place keeps siblings out: a pattern for the folder ReportArchive
    // covers ReportArchive\loose.wer but not ReportArchiveOld\kept.wer.
    auto below = [&](const wchar_t* kind) { return entry.rfind(kind + place + L"\\", 0) == 0; };
    if (pattern[0] == L'D') return below(L"D ") || below(L"F ");
    // A key's own values follow its name after a bar instead of a backslash, hence the third test.
    // "K ...\BagMRU" finds "V ...\BagMRU|0" by it and "V ...\BagMRU\0\1|0" by the second test,
    // while "V ...\BagMRU Size|kept" passes none of the three.
    if (pattern[0] == L'K') return below(L"K ") || below(L"V ") || entry.rfind(L"V " + place + L"|", 0) == 0;
    return false;
}

// Runs one track at a time over a seeded profile and compares snapshots taken around the run. The
// path helpers turn full paths into the text that a snapshot uses for its entries, so expectations
// can be compared directly with the lists that Compare returns.
class CurrentTracksTest : public ShreddingTest {
public:
    ProfileSandbox profile;

    std::wstring Local(const std::wstring& below) const { return profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\" + below; }
    std::wstring Roaming(const std::wstring& below) const { return profile.Folder(CSIDL_APPDATA) + L"\\" + below; }
    // Snapshot entries are relative to the profile root. The cut goes by length alone, with one
    // more character for the backslash after the root, so the path must lie below the root.
    std::wstring Relative(const std::wstring& path) const { return path.substr(profile.Root().size() + 1); }
    std::wstring F(const std::wstring& path) const { return L"F " + Relative(path); }
    std::wstring D(const std::wstring& path) const { return L"D " + Relative(path); }
    // Makes the folder first, so a seeder can name a path at any depth without preparing it.
    static void File(const std::wstring& path, const std::string& content = "trace") {
        MakeFolder(FolderOf(path));
        WriteFileBytes(path, content);
    }
    // Files and registry go into one snapshot, so a track that works on files is also caught if it
    // touches HKEY_CURRENT_USER, and the other way round.
    Snapshot Everything() const {
        Snapshot snapshot = SnapshotFolder(profile.Root());
        Merge(snapshot, SnapshotKey(HKEY_CURRENT_USER, L""));
        return snapshot;
    }
    // An unknown key is reported with EXPECT, because a gtest ASSERT returns without a value and
    // cannot be used in a function that returns one. The check after it then gives back an empty
    // result instead of reading through null.
    ItemsByTrack Run(const wchar_t* key, EraseMode mode) {
        const TrackInfo* track = FindTrack(key);
        EXPECT_NE(track, nullptr) << ToUtf8(key);
        ItemsByTrack items;
        if (!track) return items;
        const int ids[] = {track->id};
        EraseSession({.engine = &engine}, {}, mode).Run(ids, items);
        return items;
    }
    // Plans the track (which must change nothing), erases it (which must remove what the plan listed and
    // fail on nothing), and gives what the erase changed against the state before both.
    SnapshotDifference PlanThenErase(const wchar_t* key) {
        // This state serves both comparisons. The plan is checked against it first, and the
        // returned difference is measured from it again after the erase, so the result covers plan
        // and erase together.
        const Snapshot before = Everything();
        const ItemsByTrack plan = Run(key, EraseMode::Plan);
        const SnapshotDifference untouched = Compare(before, Everything());
        EXPECT_THAT(untouched.removed, IsEmpty());
        EXPECT_THAT(untouched.changed, IsEmpty());
        EXPECT_THAT(untouched.added, IsEmpty());
        const ItemsByTrack erase = Run(key, EraseMode::Do);
        // The count of each item is part of the comparison, so a plan that lists the right paths
        // with other counts than the erase fails here too.
        EXPECT_EQ(Sorted(erase), Sorted(plan));
        EXPECT_THAT(Failures(erase), IsEmpty());
        return Compare(before, Everything());
    }
};

// A track, how to seed the profile for it, and which of the seeded entries it removes (everything else
// seeded stays).
struct TrackCase {
    const wchar_t* key;
    // Writes the entries and returns the patterns of those that must go, in the form that Named
    // reads. It takes the running fixture because the folders depend on that fixture's profile,
    // which does not exist yet when the cases are listed.
    std::function<std::vector<std::wstring>(CurrentTracksTest&)> seed;
};

// The fixture is already a gtest test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TrackByKeyTest : public CurrentTracksTest, public ::testing::WithParamInterface<TrackCase> {};

// Names of parameterized tests may hold only letters, digits and underscores, so
// windows.jump-lists becomes windows_jump_lists. The cast is needed because isalnum is undefined
// for negative char values.
std::string CaseName(const ::testing::TestParamInfo<TrackCase>& info) {
    std::string name = ToUtf8(info.param.key);
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

}  // namespace

TEST_P(TrackByKeyTest, RemovesItsTracesAndNothingBesideThem) {
    // Seeding comes before the snapshot below, from which the expected list is drawn.
    const std::vector<std::wstring> patterns = GetParam().seed(*this);
    const Snapshot seeded = Everything();
    std::vector<std::wstring> expected;
    // Widens the patterns to the entries that exist: one pattern for a key turns into that key,
    // its subkeys and all their values. An entry that several patterns name is still listed once.
    for (const auto& [entry, content] : seeded)
        if (std::any_of(patterns.begin(), patterns.end(), [&](const std::wstring& pattern) { return Named(entry, pattern); }))
            expected.push_back(entry);
    // Every pattern names something seeded: a case cannot pass by seeding nothing.
    for (const std::wstring& pattern : patterns)
        EXPECT_TRUE(std::any_of(seeded.begin(), seeded.end(), [&](const auto& entry) { return Named(entry.first, pattern); }))
            << ToUtf8(pattern);

    const SnapshotDifference difference = PlanThenErase(GetParam().key);
    // The match goes both ways: a trace left behind and a neighbour wrongly removed both fail. The
    // order in which entries are listed does not matter.
    EXPECT_THAT(difference.removed, UnorderedElementsAreArray(expected));
    EXPECT_THAT(difference.changed, IsEmpty());
    EXPECT_THAT(difference.added, IsEmpty());
}

namespace {

std::vector<std::wstring> SeedJumpLists(CurrentTracksTest& t) {
    const std::wstring recent = t.Roaming(L"Microsoft\\Windows\\Recent\\");
    // The kept files below are near misses, each off in one respect: a further extension, another
    // name, a subfolder, the extension of the other list folder, or a place in Recent itself. They
    // stay because the track needs the right folder together with the right ending.
    const std::wstring automatic = recent + L"AutomaticDestinations\\", custom = recent + L"CustomDestinations\\";
    // A jump list is a compound file; its name and place are what the track goes by.
    for (const std::wstring& kept :
         {automatic + L"5f7b5f1e01b83767.automaticDestinations-ms.bak", automatic + L"desktop.ini",
          automatic + L"Old\\9b9cdc69c1c24e2b.automaticDestinations-ms", custom + L"x.automaticDestinations-ms",
          recent + L"report.lnk", recent + L"f01b4d95cf55d32a.automaticDestinations-ms"})
        CurrentTracksTest::File(kept);
    // The second name is in capitals, so the ending has to be matched without regard to case.
    const std::wstring gone[] = {automatic + L"5f7b5f1e01b83767.automaticDestinations-ms",
                                 automatic + L"F01B4D95CF55D32A.AUTOMATICDESTINATIONS-MS",
                                 custom + L"28c8b86deab549a1.customDestinations-ms"};
    std::vector<std::wstring> patterns;
    for (const std::wstring& file : gone) {
        CurrentTracksTest::File(file, std::string(3000, 'j'));
        patterns.push_back(t.F(file));
    }
    return patterns;
}

std::vector<std::wstring> SeedThumbnails(CurrentTracksTest& t) {
    const std::wstring explorer = t.Local(L"Microsoft\\Windows\\Explorer\\");
    // Near misses again: another cache in the same folder, an extension after .db, a log file, and
    // a proper cache name one folder too deep, which shows that the search does not go into
    // subfolders.
    for (const wchar_t* kept : {L"iconcache_32.db", L"thumbcache_32.db.tmp", L"ExplorerStartupLog.etl",
                                L"Sub\\thumbcache_16.db"})
        CurrentTracksTest::File(explorer + kept);
    std::vector<std::wstring> patterns;
    // The part after thumbcache_ is free: a size, idx or a name in capitals all count as thumbnail
    // caches.
    for (const wchar_t* gone : {L"thumbcache_32.db", L"thumbcache_idx.db", L"THUMBCACHE_2560.DB"}) {
        CurrentTracksTest::File(explorer + gone, std::string(5000, 't'));
        patterns.push_back(t.F(explorer + gone));
    }
    return patterns;
}

// The two values are named one by one and the key is not, so TypedPaths itself must remain,
// emptied. The value of its subkey and the url1 of the sibling key TypedURLs must stay as well.
std::vector<std::wstring> SeedTypedPaths(CurrentTracksTest&) {
    SeedValues(kExplorer + L"TypedPaths", {L"url1", L"url2"});
    SeedValues(kExplorer + L"TypedPaths\\Sub", {L"kept"});
    SeedValues(kExplorer + L"TypedURLs", {L"url1"});
    return {ValueEntry(kExplorer + L"TypedPaths", L"url1"), ValueEntry(kExplorer + L"TypedPaths", L"url2")};
}

std::vector<std::wstring> SeedExplorerSearch(CurrentTracksTest&) {
    SeedValues(kExplorer + L"WordWheelQuery", {L"0", L"1", L"MRUListEx"});
    SeedValues(kExplorer + L"WordWheelQueryOld", {L"0"});
    SeedValues(kExplorer + L"SearchPlatform", {L"0"});
    // The empty value name gives the pattern that ends in a bar, which stands for all three
    // values, MRUListEx included. The key itself is not named and so has to survive, as do the two
    // siblings, one of which begins with the same name.
    return {ValueEntry(kExplorer + L"WordWheelQuery", L"")};
}

// Only the values directly in a Count key may go, whichever GUID key it lies under. Version lies
// one level above Count, Counter merely begins with the same letters, and Settings is a sibling of
// the GUID keys; all three must stay.
std::vector<std::wstring> SeedProgramUsage(CurrentTracksTest&) {
    const std::wstring userAssist = kExplorer + L"UserAssist\\";
    const std::wstring exe = userAssist + L"{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}";
    const std::wstring lnk = userAssist + L"{F4E57C4B-2036-45F0-A9AB-443BCFE33D9F}";
    SeedValues(exe, {L"Version"});
    SeedValues(exe + L"\\Count", {L"HRZR_PGYFRFFVBA", L"{1NP14R77-02R7-4R5Q-O744-2RO1NR5198O7}\\abgrcnq.rkr"});
    SeedValues(lnk + L"\\Count", {L"HRZR_PGYFRFFVBA"});
    SeedValues(lnk + L"\\Counter", {L"kept"});
    SeedValues(userAssist + L"Settings", {L"NoLog"});
    return {ValueEntry(exe + L"\\Count", L""), ValueEntry(lnk + L"\\Count", L"")};
}

// Here whole keys go, not just their values, and they go under both roots. Each pattern takes in
// its subkeys, so BagMRU covers BagMRU\0\1, while the key named BagMRU Size is a sibling and stays
// along with MuiCache and Associations.
std::vector<std::wstring> SeedFolderHistory(CurrentTracksTest&) {
    const std::wstring classes = L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\";
    const std::wstring shell = L"Software\\Microsoft\\Windows\\Shell\\";
    for (const std::wstring& root : {classes, shell}) {
        SeedValues(root + L"BagMRU", {L"0", L"MRUListEx", L"NodeSlots"});
        SeedValues(root + L"BagMRU\\0\\1", {L"0", L"NodeSlot"});
        SeedValues(root + L"Bags\\1\\Shell\\{5C4F28B5-F869-4E84-8E60-F11DB97C5CC7}", {L"Mode", L"Sort"});
        SeedValues(root + L"Bags\\AllFolders\\Shell", {L"ShowCmd"});
    }
    SeedValues(classes + L"MuiCache", {L"LangID"});
    SeedValues(shell + L"Associations", {L"kept"});
    SeedValues(shell + L"BagMRU Size", {L"kept"});
    return {KeyEntry(classes + L"BagMRU"), KeyEntry(classes + L"Bags"), KeyEntry(shell + L"BagMRU"),
            KeyEntry(shell + L"Bags")};
}

// Reports lie in folders of their own or loose in the archive, and both kinds go. ReportArchive
// and ReportQueue are not among the patterns, so they must remain as empty folders; Temp and
// ReportArchiveOld keep their files.
std::vector<std::wstring> SeedErrorReports(CurrentTracksTest& t) {
    const std::wstring wer = t.Local(L"Microsoft\\Windows\\WER\\");
    const std::wstring crash = wer + L"ReportArchive\\AppCrash_notepad.exe_6d1b4d1fc3e0a2_9d5c1c0e_0b3c7a1f";
    const std::wstring hang = wer + L"ReportQueue\\AppHang_WINWORD.EXE_4f2a_1f3e8b2c";
    CurrentTracksTest::File(crash + L"\\Report.wer");
    CurrentTracksTest::File(crash + L"\\memory.hdmp", std::string(8000, 'm'));
    CurrentTracksTest::File(hang + L"\\Report.wer");
    CurrentTracksTest::File(wer + L"ReportArchive\\loose.wer");
    CurrentTracksTest::File(wer + L"Temp\\WER1234.tmp.WERInternalMetadata.xml");
    CurrentTracksTest::File(wer + L"ReportArchiveOld\\kept.wer");
    // Keys every profile has, which the shell's folder removal makes when they are missing.
    SeedValues(kExplorer + L"Shell Folders", {L"AppData"});
    // With either key missing, the removal would create it and the test would fail on its check
    // that nothing is added.
    SeedValues(kExplorer + L"User Shell Folders", {L"AppData"});
    return {t.D(crash), t.D(hang), t.F(wer + L"ReportArchive\\loose.wer")};
}

// Wordpad keeps a list under the same key name, so a track that went by "Recent File List" alone
// would take one value too many. The View key of Paint holds settings and stays.
std::vector<std::wstring> SeedPaint(CurrentTracksTest&) {
    const std::wstring applets = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\";
    SeedValues(applets + L"Paint\\Recent File List", {L"File1", L"File2"});
    SeedValues(applets + L"Paint\\View", {L"WindowPlacement"});
    SeedValues(applets + L"Wordpad\\Recent File List", {L"File1"});
    return {ValueEntry(applets + L"Paint\\Recent File List", L"")};
}

// Pairs each track key with its seeder; CaseName makes the key the last part of the test's name,
// so a single track can be picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackByKeyTest,
                         ::testing::Values(TrackCase{L"windows.jump-lists", SeedJumpLists},
                                           TrackCase{L"windows.thumbnails", SeedThumbnails},
                                           TrackCase{L"windows.typed-paths", SeedTypedPaths},
                                           TrackCase{L"windows.explorer-search", SeedExplorerSearch},
                                           TrackCase{L"windows.program-usage", SeedProgramUsage},
                                           TrackCase{L"windows.folder-history", SeedFolderHistory},
                                           TrackCase{L"windows.error-reports", SeedErrorReports},
                                           TrackCase{L"apps.paint", SeedPaint}),
                         CaseName);

// Each Office program's lists as Office 2010 and later keep them, with the settings beside them.
void SeedOfficeLists(const std::wstring& program) {
    // Max Display sits in the same key as the items but is a setting, so a track that emptied the
    // whole key would be caught by it.
    for (const wchar_t* version : {L"14.0\\", L"15.0\\", L"16.0\\"}) {
        const std::wstring base = kOffice + version + program;
        SeedValues(base + L"\\File MRU", {L"Item 1", L"Item 2", L"Max Display"});
        SeedValues(base + L"\\Place MRU", {L"Item 1", L"Max Display"});
    }
    const std::wstring current = kOffice + L"16.0\\" + program;
    // The lists of signed-in accounts lie one level deeper, under a key for each account. The two
    // accounts have different prefixes and different lists, so neither can be found by a fixed
    // account name.
    SeedValues(current + L"\\User MRU\\LiveId_0123456789ABCDEF\\File MRU", {L"Item 1", L"Item Metadata 1"});
    SeedValues(current + L"\\User MRU\\AD_6B1C2F3E4D5A\\Place MRU", {L"Item 1", L"Max Display"});
    // From here on the value name Item 1 appears in places that are no recent list, and under
    // version 9.0, which the track leaves alone. A search by value name alone would remove these
    // too.
    SeedValues(current + L"\\User MRU\\AD_6B1C2F3E4D5A\\Settings", {L"Item 1"});
    SeedValues(current + L"\\Options", {L"Item 1"});
    SeedValues(kOffice + L"9.0\\" + program + L"\\File MRU", {L"Item 1"});
    // Seeded for every program although only the Word track removes it, so that another program's
    // track taking it would show.
    SeedValues(current + L"\\Reading Locations\\Document 0", {L"File Path", L"Position"});
}

// The counterpart of SeedOfficeLists: it names what must go and leaves out the Max Display values.
// That makes 12 entries, three for each of three versions and three from the accounts. A value
// added to the lists there has to be added here too.
std::vector<std::wstring> OfficeListValues(const std::wstring& program) {
    std::vector<std::wstring> values;
    for (const wchar_t* version : {L"14.0\\", L"15.0\\", L"16.0\\"}) {
        const std::wstring base = kOffice + version + program;
        values.push_back(ValueEntry(base + L"\\File MRU", L"Item 1"));
        values.push_back(ValueEntry(base + L"\\File MRU", L"Item 2"));
        values.push_back(ValueEntry(base + L"\\Place MRU", L"Item 1"));
    }
    const std::wstring accounts = kOffice + L"16.0\\" + program + L"\\User MRU\\";
    values.push_back(ValueEntry(accounts + L"LiveId_0123456789ABCDEF\\File MRU", L"Item 1"));
    values.push_back(ValueEntry(accounts + L"LiveId_0123456789ABCDEF\\File MRU", L"Item Metadata 1"));
    values.push_back(ValueEntry(accounts + L"AD_6B1C2F3E4D5A\\Place MRU", L"Item 1"));
    return values;
}

// Track key and registry key name are paired by hand because one does not follow from the other:
// office.project keeps its lists under MS Project.
const std::pair<const wchar_t*, const wchar_t*> kOfficePrograms[] = {
    {L"office.word", L"Word"},           {L"office.excel", L"Excel"},    {L"office.powerpoint", L"PowerPoint"},
    {L"office.access", L"Access"},       {L"office.publisher", L"Publisher"}, {L"office.visio", L"Visio"},
    {L"office.onenote", L"OneNote"},     {L"office.project", L"MS Project"},
};

}  // namespace

TEST_F(CurrentTracksTest, EachOfficeTrackEmptiesItsProgramsListsOfEveryVersionAndAccount) {
    for (const auto& [key, program] : kOfficePrograms) {
        SCOPED_TRACE(ToUtf8(key));
        // Clears what the round before seeded and left over, so each program starts from the same
        // registry. The result is not checked, because there may be nothing to delete.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software");
        // All eight programs are seeded in every round, so a track that reaches into another
        // program's lists removes entries that are not expected.
        for (const auto& [otherKey, other] : kOfficePrograms) SeedOfficeLists(other);
        // The shortcuts Office keeps of recent files go with every Office track.
        const std::wstring shortcut = Roaming(L"Microsoft\\Office\\Recent\\Budget.xlsx.LNK");
        // Written anew in each round, since the erase of the round before has removed it.
        File(shortcut);

        std::vector<std::wstring> expected = OfficeListValues(program);
        expected.push_back(F(shortcut));
        // Where Word left off reading each document.
        if (std::wstring(program) == L"Word") {
            // Unlike the recent lists, this key goes as a whole, so the keys count as removed
            // entries next to the two values.
            const std::wstring reading = kOffice + L"16.0\\Word\\Reading Locations";
            for (const std::wstring& entry : {KeyEntry(reading), KeyEntry(reading + L"\\Document 0"),
                                              ValueEntry(reading + L"\\Document 0", L"File Path"),
                                              ValueEntry(reading + L"\\Document 0", L"Position")})
                expected.push_back(entry);
        }
        const SnapshotDifference difference = PlanThenErase(key);
        EXPECT_THAT(difference.removed, UnorderedElementsAreArray(expected));
        EXPECT_THAT(difference.changed, IsEmpty());
    }
}

TEST_F(CurrentTracksTest, TheActivityHistoryLosesItsActivitiesInEveryAccountAndKeepsTheOtherTables) {
    // The tables as Windows 10 (1803 and later) makes them.
    const std::string schema =
        "CREATE TABLE [Activity]([Id] GUID PRIMARY KEY NOT NULL, [AppId] TEXT NOT NULL, [ActivityType] INT NOT NULL, "
        "[LastModifiedTime] DATETIME NOT NULL, [Payload] BLOB, [StartTime] DATETIME, [ETag] INT NOT NULL);"
        "CREATE TABLE [ActivityOperation]([OperationOrder] INTEGER PRIMARY KEY ASC NOT NULL, [Id] GUID NOT NULL, "
        "[OperationType] INT NOT NULL, [AppId] TEXT NOT NULL, [ActivityType] INT NOT NULL, "
        "[LastModifiedTime] DATETIME NOT NULL, [Payload] BLOB, [StartTime] DATETIME NOT NULL, "
        "[LastModifiedOnClient] DATETIME NOT NULL, [ETag] INT NOT NULL);"
        "CREATE TABLE [Activity_PackageId]([ActivityId] GUID NOT NULL, [Platform] TEXT NOT NULL, "
        "[PackageName] TEXT NOT NULL, [ExpirationTime] DATETIME NOT NULL);"
        "CREATE TABLE [AppSettings]([AppId] TEXT PRIMARY KEY NOT NULL, [SettingsPropertyBag] BLOB, [AppTitle] TEXT);"
        "CREATE TABLE [Metadata]([Key] TEXT PRIMARY KEY NOT NULL, [Value] TEXT);";
    // The texts searched for at the end are spread over the tables: secret-plan.txt is in Activity
    // and Activity_PackageId, pending-letter.docx only in ActivityOperation, and winword.exe in
    // the AppId of the second activity. A table that was skipped, or cleared without its bytes
    // being overwritten, shows up by its text.
    const std::string rows =
        "INSERT INTO Activity VALUES (X'01', '[{\"application\":\"notepad.exe\"}]', 5, 1, "
        "'{\"displayText\":\"secret-plan.txt\"}', 1, 1);"
        "INSERT INTO Activity VALUES (X'02', '[{\"application\":\"winword.exe\"}]', 6, 2, '{}', 2, 2);"
        "INSERT INTO ActivityOperation VALUES (1, X'03', 1, 'app', 5, 3, '{\"displayText\":\"pending-letter.docx\"}', "
        "3, 3, 3);"
        "INSERT INTO Activity_PackageId VALUES (X'01', 'x_exe_path', 'C:\\notes\\secret-plan.txt', 9);"
        "INSERT INTO AppSettings VALUES ('app', X'', 'Kept title');"
        "INSERT INTO Metadata VALUES ('Version', 'kept');";
    const std::wstring platform = Local(L"ConnectedDevicesPlatform\\");
    // Two account folders with unlike names, so the track has to look into each folder below the
    // platform folder.
    const std::wstring local = platform + L"L.alice\\ActivitiesCache.db";
    const std::wstring cloud = platform + L"cdd048cc6c17532e\\ActivitiesCache.db";
    MakeDatabase(local, schema, rows, Journal::WalWithFrames);  // the rows still in the write-ahead log
    MakeDatabase(cloud, schema, rows);
    File(platform + L"L.alice\\ActivitiesCache.db.bak", "secret-plan.txt");

    // The difference is taken before the checks below open the databases, so files that those
    // connections may create beside them cannot get into it.
    const SnapshotDifference difference = PlanThenErase(L"windows.activity-history");
    for (const std::wstring& database : {local, cloud}) {
        SCOPED_TRACE(ToUtf8(database));
        EXPECT_THAT(Rows(database, "SELECT COUNT(*) FROM Activity"), ElementsAre(L"0"));
        EXPECT_THAT(Rows(database, "SELECT COUNT(*) FROM ActivityOperation"), ElementsAre(L"0"));
        EXPECT_THAT(Rows(database, "SELECT COUNT(*) FROM Activity_PackageId"), ElementsAre(L"0"));
        EXPECT_THAT(Rows(database, "SELECT AppTitle FROM AppSettings"), ElementsAre(L"Kept title"));
        EXPECT_THAT(Rows(database, "SELECT Value FROM Metadata"), ElementsAre(L"kept"));
        // SQLite leaves deleted rows in free pages unless it is told to overwrite them. A count of
        // 0 is therefore not enough, and the bytes are searched as well, after this check that the
        // file is still well formed.
        EXPECT_EQ(IntegrityOf(database), L"ok");
        // Nothing erased can be read back from the file, its log or its journal.
        for (const char* text : {"secret-plan.txt", "pending-letter.docx", "winword.exe"})
            EXPECT_FALSE(StoreHolds(database, text)) << text;
    }
    EXPECT_EQ(ReadFileBytes(platform + L"L.alice\\ActivitiesCache.db.bak"), "secret-plan.txt");
    // Only the emptied log and its index go once the database is closed.
    for (const std::wstring& entry : difference.removed)
        EXPECT_TRUE(entry == F(local + L"-wal") || entry == F(local + L"-shm")) << ToUtf8(entry);
}

TEST_F(CurrentTracksTest, AnActivityDatabaseThatWindowsHoldsIsLeftAsItWasAndTheStatusSaysWhy) {
    const std::wstring database = Local(L"ConnectedDevicesPlatform\\L.alice\\ActivitiesCache.db");
    MakeDatabase(database, "CREATE TABLE [Activity]([Id] GUID PRIMARY KEY NOT NULL, [Payload] BLOB);",
                 "INSERT INTO Activity VALUES (X'01', 'secret-plan.txt');");
    // Taken before the holder opens the database, to be compared byte for byte once it has closed.
    const std::string bytes = ReadFileBytes(database);
    {
        TSqliteDatabase held(database, TSqliteDatabase::Mode::ReadOnly);
        // BEGIN alone takes no lock in SQLite. The SELECT takes the read lock, and the open
        // transaction keeps it until the COMMIT after the loop.
        held.Execute("BEGIN; SELECT COUNT(*) FROM Activity;");
        // The plan meets the same lock and must report the same failure as the erase, so the user
        // learns of it before anything is removed.
        for (EraseMode mode : {EraseMode::Plan, EraseMode::Do}) {
            const ItemsByTrack run = Run(L"windows.activity-history", mode);
            EXPECT_THAT(Failures(run), ElementsAre(database + L": In use: close the Connected Devices Platform "
                                                              L"service, then erase again."));
            EXPECT_EQ(IncompleteTrackStatus(engine), L"Not completed: close the Connected Devices Platform service");
        }
        held.Execute("COMMIT");
    }
    EXPECT_EQ(ReadFileBytes(database), bytes);
}

TEST_F(CurrentTracksTest, AThumbnailCacheExplorerHoldsGoesAtTheNextStartAndTheStatusSaysSo) {
    const std::wstring explorer = Local(L"Microsoft\\Windows\\Explorer\\");
    File(explorer + L"thumbcache_256.db", "pictures");
    File(explorer + L"thumbcache_96.db", "more pictures");
    // A share mode of 0 refuses every other open of the file, one for deletion included, for as
    // long as the handle lives.
    UniqueFile held(CreateFileW((explorer + L"thumbcache_256.db").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                0, nullptr));
    ASSERT_TRUE(held);

    const ItemsByTrack run = Run(L"windows.thumbnails", EraseMode::Do);
    // One file in use does not end the track: the free cache is gone while the held one is still
    // there and is reported.
    EXPECT_FALSE(FileExists(explorer + L"thumbcache_96.db"));
    EXPECT_TRUE(FileExists(explorer + L"thumbcache_256.db"));
    EXPECT_THAT(log.Lines(), Contains(L"[File] Can't Delete File" + explorer + L"thumbcache_256.db"));
    EXPECT_THAT(Failures(run), ElementsAre(explorer + L"thumbcache_256.db: In use by another program; it is "
                                                      L"deleted at the next start of Windows."));
    EXPECT_EQ(IncompleteTrackStatus(engine), L"Not completed: 1 file in use goes at restart");
    // With the handle closed nothing stands in the way of the second run, so its status must be
    // empty and not repeat the count of the first.
    held.reset();
    // The next track starts with a clean report.
    Run(L"windows.thumbnails", EraseMode::Do);
    EXPECT_EQ(IncompleteTrackStatus(engine), L"");
}

TEST_F(CurrentTracksTest, FoldersThatAreLinksAreNeverEntered) {
    // The folder lies outside the profile and holds one file to the liking of each track tried
    // below, so following any of the links would find something to erase.
    ScratchFolder outside;
    WriteFileBytes(outside / L"a.automaticDestinations-ms", "not ours");
    WriteFileBytes(outside / L"thumbcache_32.db", "not ours");
    WriteFileBytes(outside / L"Report.wer", "not ours");
    MakeDatabase(outside / L"ActivitiesCache.db", "CREATE TABLE [Activity]([Id] GUID PRIMARY KEY NOT NULL);",
                 "INSERT INTO Activity VALUES (X'01');");
    const std::string database = ReadFileBytes(outside / L"ActivitiesCache.db");
    // The links stand at different depths: in place of the folder that a track searches, in place
    // of an account folder below it, and, for the second jump list entry, under a name that itself
    // looks like a jump list.
    const std::pair<const wchar_t*, std::wstring> links[] = {
        {L"windows.jump-lists", Roaming(L"Microsoft\\Windows\\Recent\\AutomaticDestinations")},
        {L"windows.jump-lists", Roaming(L"Microsoft\\Windows\\Recent\\CustomDestinations\\x.customDestinations-ms")},
        {L"windows.thumbnails", Local(L"Microsoft\\Windows\\Explorer")},
        {L"windows.error-reports", Local(L"Microsoft\\Windows\\WER\\ReportArchive")},
        {L"windows.activity-history", Local(L"ConnectedDevicesPlatform\\L.alice")},
    };
    for (const auto& [key, link] : links) {
        SCOPED_TRACE(ToUtf8(link));
        // Only the parent is made, because the link needs its own name to be free.
        MakeFolder(FolderOf(link));
        ASSERT_TRUE(MakeHostSymlink(outside.Path(), link));
        const SnapshotDifference difference = PlanThenErase(key);
        EXPECT_THAT(difference.removed, IsEmpty());
        // The link has to stay too: erasing it would spare the files outside but still change the
        // profile.
        EXPECT_TRUE(FolderExists(link));
        // Taken away before the next round, so each round meets one link and a failure points to
        // it.
        RemoveHostSymlink(link);
    }
    for (const wchar_t* file : {L"a.automaticDestinations-ms", L"thumbcache_32.db", L"Report.wer"})
        EXPECT_EQ(ReadFileBytes(outside / file), "not ours");
    EXPECT_EQ(ReadFileBytes(outside / L"ActivitiesCache.db"), database);
}

TEST_F(CurrentTracksTest, TheDnsCacheIsFlushedOnlyByTheErase) {
    int flushes = 0;
    bool answer = true;
    auto previous = SetDnsCacheFlush([&] {
        ++flushes;
        return answer;
    });
    const ItemsByTrack plan = Run(L"windows.dns-cache", EraseMode::Plan);
    EXPECT_EQ(flushes, 0);
    const ItemsByTrack erase = Run(L"windows.dns-cache", EraseMode::Do);
    EXPECT_EQ(flushes, 1);
    // The plan lists the same item as the erase although it called nothing, so the list cannot
    // depend on the flush having taken place.
    EXPECT_EQ(Sorted(erase), Sorted(plan));
    // An ASSERT, because the next line takes the first item and needs one to be there.
    ASSERT_EQ(Sorted(erase).size(), 1u);
    EXPECT_EQ(ItemText(erase.Tracks().front().items.front()), L"Cached host names of the DNS resolver");
    EXPECT_THAT(log.Lines(), Contains(L"[Memory] DNS cache flushed."));

    answer = false;
    const ItemsByTrack refused = Run(L"windows.dns-cache", EraseMode::Do);
    EXPECT_THAT(Failures(refused), ElementsAre(L"Cached host names of the DNS resolver: The resolver refused to "
                                               L"flush its cache."));
    EXPECT_THAT(log.Lines(), Contains(L"[Error]: The DNS cache could not be flushed."));
    SetDnsCacheFlush(previous);
}

TEST_F(CurrentTracksTest, VlcLosesItsRecentMediaSectionAndKeepsEveryOtherByte) {
    const std::wstring settings = Roaming(L"vlc\\vlc-qt-interface.ini");
    // The escaped value must come through unread and unchanged; reading and writing the settings
    // as parsed values could alter it.
    const std::string kept = "[General]\r\nfiledialog-path=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\x1)\r\n\r\n";
    // The section lies between two others and ends with a blank line. That line goes with it, so
    // the file left is exactly the text before the header joined to the text from the next header
    // on.
    const std::string recents =
        "[RecentsMRU]\r\nlist=file:///C:/Users/alice/Videos/private.mkv, file:///D:/holiday.mp4\r\n"
        "times=0, 120000\r\n\r\n";
    const std::string rest = "[OpenDialog]\r\nnetMRL=\r\n";
    File(settings, kept + recents + rest);
    // A second settings file in the same folder that also speaks of recent media. It must not
    // appear among the changed files, where only the interface file is expected.
    File(Roaming(L"vlc\\vlcrc"), "[qt]\r\nqt-recentplay=1\r\n");

    const SnapshotDifference difference = PlanThenErase(L"apps.vlc");
    EXPECT_EQ(ReadFileBytes(settings), kept + rest);
    EXPECT_THAT(difference.changed, ElementsAre(F(settings)));
    EXPECT_THAT(difference.removed, IsEmpty());

    // Without the section there is nothing to rewrite: the file is not even touched.
    const Snapshot before = SnapshotFolder(profile.Root(), SnapshotDetail::Everything);
    const ItemsByTrack again = Run(L"apps.vlc", EraseMode::Do);
    // The track still has its entry in the result when it found nothing; only its list of items is
    // empty.
    EXPECT_TRUE(again.Tracks().front().items.empty());
    const SnapshotDifference untouched = Compare(before, SnapshotFolder(profile.Root(), SnapshotDetail::Everything));
    EXPECT_THAT(untouched.changed, IsEmpty());
}

TEST_F(CurrentTracksTest, AVlcSettingsFileThatCannotBeReplacedStaysAsItWas) {
    const std::wstring settings = Roaming(L"vlc\\vlc-qt-interface.ini");
    const std::string content = "[RecentsMRU]\nlist=file:///C:/private.mkv\n[General]\nx=1\n";
    File(settings, content);
    // Another program opens the new file just before it is put in place.
    UniqueFile holder;
    // The hook gets the path of the finished new file and opens it without sharing, so putting it
    // in place must fail. The holder is declared outside the hook to keep the handle open until
    // the run is over.
    auto previous = SetBeforeReplaceHook([&](const std::wstring& ready) {
        holder.reset(CreateFileW(ready.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    });
    const ItemsByTrack run = Run(L"apps.vlc", EraseMode::Do);
    // Put back right after the run, because the hook refers to the local holder.
    SetBeforeReplaceHook(previous);
    // The old text must be whole, private entry included: the new content is prepared in a
    // separate file, so a failed replacement costs nothing of the original.
    EXPECT_EQ(ReadFileBytes(settings), content);
    EXPECT_EQ(Failures(run).size(), 1u);
    EXPECT_EQ(IncompleteTrackStatus(engine), L"Not completed: see the log");
}

TEST_F(CurrentTracksTest, TheNewTracksAreOnTheirPanelsInTheirGroups) {
    const std::pair<const wchar_t*, EraserPanelId> placed[] = {
        {L"windows.jump-lists", EraserPanelId::Windows},      {L"windows.thumbnails", EraserPanelId::Windows},
        {L"windows.typed-paths", EraserPanelId::Windows},     {L"windows.explorer-search", EraserPanelId::Windows},
        {L"windows.program-usage", EraserPanelId::Windows},   {L"windows.folder-history", EraserPanelId::Windows},
        {L"windows.error-reports", EraserPanelId::Windows},   {L"windows.activity-history", EraserPanelId::Windows},
        {L"windows.dns-cache", EraserPanelId::Windows},       {L"office.publisher", EraserPanelId::Office},
        {L"office.visio", EraserPanelId::Office},             {L"office.onenote", EraserPanelId::Office},
        {L"office.project", EraserPanelId::Office},           {L"apps.paint", EraserPanelId::Applications},
        {L"apps.vlc", EraserPanelId::Applications},
    };
    for (const auto& [key, panel] : placed) {
        const TrackInfo* track = FindTrack(key);
        // Stops the test at an unknown key, as the lines below read through the pointer.
        ASSERT_NE(track, nullptr) << ToUtf8(key);
        EXPECT_EQ(track->panel, panel) << ToUtf8(key);
        if (panel == EraserPanelId::Windows) {
            // The spaces at both ends belong to the group's text and are compared with it. Tracks
            // on the Office and Applications panels are checked for their panel only.
            EXPECT_EQ(track->group, L"  Windows 10 and 11  ") << ToUtf8(key);
        }
    }
}

// What an entry of the rules file removes, on real files and keys of a scratch profile: each key form and
// flag, wildcards in folder parts, every kind of exclusion, and the keys refused because they reach too far.
// Each case is planned first (nothing changes) and then erased (exactly what the plan listed goes).
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <iterator>

#include "RulesSandbox.h"
#include "common/Sandbox.h"
#include "support/Error.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/TextCase.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// One row of the file key table. FileKeysRemoveWhatTheirFormSays seeds the files, puts the key
// lines under a heading and a Section line to make an entry, and holds what really vanished from
// the disk against the removed list, whatever the order.
struct FileCase {
    const char* name;
    std::string keys;                   // the entry's key lines
    std::vector<std::wstring> seeded;   // files below the roaming folder; a name ending in "\" is a folder
    std::vector<std::wstring> removed;  // what goes, as RoamingEntry names (folders ending in "\")
};

// Turns a row's paths into the names a snapshot difference uses, so the two can be compared.
// "App\sub\" loses its last backslash and is named as a folder; "App\a.log" is named as a file. An
// empty path is not allowed, since its last character is read.
std::vector<std::wstring> Names(const std::vector<std::wstring>& relative) {
    std::vector<std::wstring> names;
    for (const auto& path : relative)
        names.push_back(path.back() == L'\\' ? RoamingEntry(path.substr(0, path.size() - 1), true) : RoamingEntry(path));
    return names;
}

class RuleEraseTest : public RulesTest {
protected:
    // Makes folders for names ending in a backslash and files for the rest. A file needs a folder
    // part in its name: without a backslash the whole name would be taken for the parent and made
    // as a folder.
    void Seed(const std::vector<std::wstring>& seeded) {
        for (const auto& path : seeded) {
            if (path.back() == L'\\') {
                MakeFolder(Roaming(path.substr(0, path.size() - 1)));
            } else {
                MakeFolder(Roaming(path.substr(0, path.find_last_of(L'\\'))));
                // The content repeats the file's own path, so no two seeded files hold the same
                // bytes. The path is narrowed character by character, which suits plain ASCII
                // names only.
                WriteFileBytes(Roaming(path), "data of " + std::string(path.begin(), path.end()));
            }
        }
    }
    // Plans, checks nothing changed, erases, and answers what went; the erase reports what the plan did.
    std::vector<std::wstring> PlanThenErase(const rules::RuleEntry& entry) {
        // Taken before the plan, because it serves twice: to show that the plan left everything as
        // it was, and as the starting point for what the erase took.
        Snapshot before = Everything();
        std::vector<std::wstring> planned = Run(entry, EraseMode::Plan);
        EXPECT_EQ(Everything(), before) << "a plan changes nothing";
        std::vector<std::wstring> erased = Run(entry, EraseMode::Do);
        EXPECT_THAT(erased, UnorderedElementsAreArray(planned)) << "the erase removes what the plan listed";
        // The answer comes from comparing the two snapshots and not from what the run reported, so
        // a run that lists a file but leaves it, or takes one it does not list, fails in the
        // caller's comparison.
        SnapshotDifference difference = Compare(before, Everything());
        EXPECT_THAT(difference.added, IsEmpty());
        EXPECT_THAT(difference.changed, IsEmpty());
        return difference.removed;
    }
};

// Seeded names must lie below App, Google or Other, the only trees the test clears between rows.
// Files that must stay are seeded beside those that go: in the first row b.tmp goes although the
// mask says *.TMP, c.txt matches neither mask, and sub\d.log stays for want of RECURSE.
const FileCase kFileCases[] = {
    {"a mask list takes matching files directly in the folder",
     "FileKey1=%AppData%\\App|*.log;*.TMP\n",
     {L"App\\a.log", L"App\\b.tmp", L"App\\c.txt", L"App\\sub\\d.log"},
     {L"App\\a.log", L"App\\b.tmp"}},
    {"*.* takes every file, with or without a dot",
     "FileKey1=%AppData%\\App|*.*\n",
     {L"App\\a.log", L"App\\noext", L"App\\sub\\d.log"},
     {L"App\\a.log", L"App\\noext"}},
    {"RECURSE takes the subfolders' files too; the folders stay",
     "FileKey1=%AppData%\\App|*.log|RECURSE\n",
     {L"App\\a.log", L"App\\c.txt", L"App\\sub\\d.log", L"App\\sub\\deeper\\e.log"},
     {L"App\\a.log", L"App\\sub\\d.log", L"App\\sub\\deeper\\e.log"}},
    {"REMOVESELF removes the emptied folders and the folder itself",
     "FileKey1=%AppData%\\App|*|REMOVESELF\n",
     {L"App\\a.log", L"App\\sub\\d.log", L"App\\empty\\", L"Other\\x.log"},
     {L"App\\", L"App\\a.log", L"App\\sub\\", L"App\\sub\\d.log", L"App\\empty\\"}},
    {"REMOVESELF keeps every folder that still holds a file, and the folders above it",
     "FileKey1=%AppData%\\App|*.log|REMOVESELF\n",
     {L"App\\a.log", L"App\\keep\\k.txt", L"App\\keep\\b.log", L"App\\gone\\c.log", L"App\\empty\\"},
     {L"App\\a.log", L"App\\keep\\b.log", L"App\\gone\\", L"App\\gone\\c.log", L"App\\empty\\"}},
    {"a wildcard in a folder part matches one folder level",
     "FileKey1=%AppData%\\Google\\Chrome*\\User Data\\*|*.log\n",
     {L"Google\\Chrome\\User Data\\Default\\a.log", L"Google\\Chrome Beta\\User Data\\P1\\b.log",
      L"Google\\Chrome\\User Data\\Default\\sub\\c.log", L"Google\\Chrome\\User Data\\top.log",
      L"Google\\Other\\User Data\\Default\\d.log", L"Google\\Chrome\\User Data\\Default\\e.txt"},
     {L"Google\\Chrome\\User Data\\Default\\a.log", L"Google\\Chrome Beta\\User Data\\P1\\b.log"}},
    {"ExcludeKey FILE keeps one file of its folder only",
     "FileKey1=%AppData%\\App|*.log|RECURSE\nExcludeKey1=FILE|%AppData%\\App\\|keep.log\n",
     {L"App\\keep.log", L"App\\a.log", L"App\\sub\\keep.log"},
     {L"App\\a.log", L"App\\sub\\keep.log"}},
    {"ExcludeKey PATH keeps the matching files of a folder and all below it",
     "FileKey1=%AppData%\\App|*|REMOVESELF\nExcludeKey1=PATH|%AppData%\\App\\Keep\\|*.cfg\n",
     {L"App\\a.log", L"App\\Keep\\s.cfg", L"App\\Keep\\deep\\t.cfg", L"App\\Keep\\deep\\u.log", L"App\\Other\\v.cfg"},
     {L"App\\a.log", L"App\\Keep\\deep\\u.log", L"App\\Other\\", L"App\\Other\\v.cfg"}},
    {"ExcludeKey PATH without masks keeps every file below its folder",
     "FileKey1=%AppData%\\App|*|RECURSE\nExcludeKey1=PATH|%AppData%\\App\\Keep\n",
     {L"App\\a.log", L"App\\Keep\\s.cfg", L"App\\Keep\\deep\\u.log"},
     {L"App\\a.log"}},
};

}  // namespace

TEST_F(RuleEraseTest, FileKeysRemoveWhatTheirFormSays) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        Seed(c.seeded);
        rules::RuleEntry entry = Entry("[Case *]\nSection=Tests\n" + c.keys);
        EXPECT_THAT(PlanThenErase(entry), UnorderedElementsAreArray(Names(c.removed)));
        // What a row leaves behind must not reach the next one. The first row leaves App\c.txt,
        // which the second row's *.* would take although its removed list does not name it.
        RemoveTree(Roaming(L"App"));
        RemoveTree(Roaming(L"Google"));
        RemoveTree(Roaming(L"Other"));
    }
}

// A link inside a folder is never followed: a linked folder stays with all it holds, and keeps its parent.
TEST_F(RuleEraseTest, LinksAreNeverFollowed) {
    ScratchFolder outside;
    WriteFileBytes(outside / L"precious.log", "keep");
    Seed({L"App\\a.log"});
    ASSERT_TRUE(MakeHostSymlink(outside.Path(), Roaming(L"App\\link")));
    // The link is met in both ways: the first key comes upon it while going through App, the
    // second names it as its own folder. Both take every file and remove emptied folders, so a
    // followed link would cost precious.log.
    rules::RuleEntry entry = Entry("[Links *]\nSection=Tests\nFileKey1=%AppData%\\App|*|REMOVESELF\n"
                                   "FileKey2=%AppData%\\App\\link|*|REMOVESELF\n");
    Run(entry, EraseMode::Do);
    EXPECT_EQ(ReadFileBytes(outside / L"precious.log"), "keep");
    // The missing a.log shows that the first key did run and was not refused as a whole; App stays
    // only because the link is still in it.
    EXPECT_FALSE(FileExists(Roaming(L"App\\a.log")));
    EXPECT_TRUE(FolderExists(Roaming(L"App")));
    // Removed here because the scratch folder it points to is destroyed when the body ends, and
    // the fixture's profile after that.
    RemoveHostSymlink(Roaming(L"App\\link"));
}

// Covers a RegKey that names a whole key, one that names a single value after "|", and one whose
// key does not exist, along with exclusions of a subkey and of a value.
TEST_F(RuleEraseTest, RegKeysRemoveKeysAndValuesExceptExcludedOnes) {
    const std::wstring app = L"Software\\Example";
    // No RegKey names Size or the whole Example key, so both must outlive the erase; only
    // LastFolder is asked for here.
    SeedValues(app, {L"LastFolder", L"Size"});
    SeedValues(app + L"\\Recent", {L"1", L"2"});
    SeedValues(app + L"\\Recent\\Pinned", {L"p"});
    SeedValues(app + L"\\Recent\\Other", {L"o"});
    SeedValues(app + L"\\History", {L"h", L"kept"});
    SeedValues(app + L"\\Gone", {L"g"});
    rules::RuleEntry entry = Entry(
        "[Keys *]\nSection=Tests\n"
        "RegKey1=HKCU\\Software\\Example\\Recent\n"
        "RegKey2=HKCU\\Software\\Example|LastFolder\n"
        "RegKey3=HKCU\\Software\\Example\\History\n"
        "RegKey4=HKCU\\Software\\Example\\Gone\n"
        "RegKey5=HKCU\\Software\\Example\\Missing|Value\n"
        "ExcludeKey1=REG|HKCU\\Software\\Example\\Recent\\Pinned\n"
        "ExcludeKey2=REG|HKCU\\Software\\Example\\History|kept\n");
    Snapshot before = Everything();
    std::vector<std::wstring> planned = Run(entry, EraseMode::Plan);
    EXPECT_EQ(Everything(), before);
    EXPECT_THAT(Run(entry, EraseMode::Do), UnorderedElementsAreArray(planned));
    // Recent loses its values and the subkey Other but stays itself, as it still holds the
    // excluded Pinned. History stays for its excluded value and loses only h. Gone has nothing
    // excluded and goes whole. The missing key of RegKey5 adds nothing to the list.
    EXPECT_THAT(Compare(before, Everything()).removed,
                UnorderedElementsAreArray({ValueEntry(app, L"LastFolder"), ValueEntry(app + L"\\Recent", L"1"),
                                           ValueEntry(app + L"\\Recent", L"2"), KeyEntry(app + L"\\Recent\\Other"),
                                           ValueEntry(app + L"\\Recent\\Other", L"o"),
                                           ValueEntry(app + L"\\History", L"h"), KeyEntry(app + L"\\Gone"),
                                           ValueEntry(app + L"\\Gone", L"g")}));
}

// Each refused key touches nothing at all, is named in the log, and the entry's other keys still run.
TEST_F(RuleEraseTest, KeysThatReachTooFarAreRefused) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    std::string root(drive.Root().begin(), drive.Root().end());
    WriteFileBytes(drive.Root() + L"x.log", "root");
    const std::string keys[] = {
        "FileKey1=" + root + "|*.log|RECURSE",
        "FileKey1=%UserProfile%|*.*",
        "FileKey1=%WinDir%|*.log|RECURSE",
        "FileKey1=%WinDir%\\system32|*",
        "FileKey1=%ProgramFiles%|*.log|REMOVESELF",
        "FileKey1=%Documents%|*.log|RECURSE",
        "FileKey1=%UserProfile%\\Desktop|*",
        "FileKey1=%Pictures%|*.*",
        "FileKey1=%Music%|*|RECURSE",
        "FileKey1=%Video%|*",
        "FileKey1=%UserProfile%\\Downloads|*.log|RECURSE",
        "FileKey1=%UserProfile%\\*|*.log|RECURSE",
        "FileKey1=%UserProfile%\\Desktop|**",
        "FileKey1=%Documents%|?*",
        "FileKey1=%Documents%|*?*",
        "FileKey1=%Documents%|*.???",
        "FileKey1=%WinDir%\\system32|*.dll",
        "FileKey1=%WinDir%|*.d*",
        "FileKey1=%ProgramFiles%\\App|x*",
        "FileKey1=%ProgramFiles%\\App|*.log;*.?ll|RECURSE",
        "RegKey1=HKCU\\Software",
        "RegKey1=HKCU",
    };
    // Seeded again for each key, so that a key that got through cannot hide what the next one would do.
    auto seed = [&] {
        // Each folder gets a log and a dll, directly and in a subfolder, so that keys with and
        // without RECURSE would find something to take if they were let through.
        for (const char* folder : {"Profile", "Windows", "Windows\\system32", "Program Files", "Program Files (x86)",
                                   "Profile\\Documents", "Profile\\Desktop", "Profile\\Pictures", "Profile\\Music",
                                   "Profile\\Videos", "Profile\\Downloads", "Profile\\AppData\\Roaming\\App",
                                   "Program Files\\App"}) {
            std::wstring path = profile.Root() + L"\\" + std::wstring(folder, folder + strlen(folder));
            MakeFolder(path + L"\\sub");
            WriteFileBytes(path + L"\\x.log", "user's");
            WriteFileBytes(path + L"\\x.dll", "code");
            WriteFileBytes(path + L"\\sub\\y.dll", "code");
            WriteFileBytes(path + L"\\sub\\y.log", "user's");
        }
    };
    // Seeded once, outside the lambda: no key in the list may remove it, so it has to last through
    // all rounds.
    SeedValues(L"Software\\Example\\Recent", {L"1"});
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // Emptied for each key, or a refusal logged for an earlier one would satisfy the check at
        // the end of the round.
        log.written.clear();
        seed();
        // FileKey9 is harmless and must still do its work: its t.tmp is the one thing allowed to
        // go, which shows that a refusal drops the key and not the entry.
        rules::RuleEntry entry = Entry("[Reach *]\nSection=Tests\n" + key + "\nFileKey9=%AppData%\\Other|*.tmp\n");
        MakeFolder(Roaming(L"Other"));
        WriteFileBytes(Roaming(L"Other\\t.tmp"), "t");
        Snapshot before = Everything();
        Snapshot rootBefore = SnapshotFolder(drive.Root());
        Run(entry, EraseMode::Do);
        SnapshotDifference difference = Compare(before, Everything());
        EXPECT_THAT(difference.removed, UnorderedElementsAreArray({RoamingEntry(L"Other\\t.tmp")}));
        EXPECT_EQ(SnapshotFolder(drive.Root()), rootBefore);
        EXPECT_THAT(log.Lines(), Contains(HasSubstr(L"Refused")));
    }
}

// The same guard holds for a folder that only a wildcard reaches: a level that can be a guarded folder
// refuses the whole key, and nothing of it runs, in that folder or beside it.
TEST_F(RuleEraseTest, AGuardedFolderReachedByAWildcardIsRefused) {
    // Puts the Music folder where the pattern's last level can match it. Cache beside it is not
    // guarded, yet its y.log must stay too, because the key is refused as a whole.
    OverrideSpecialFolder(CSIDL_MYMUSIC, Roaming(L"Media\\Music"));
    Seed({L"Media\\Music\\x.log", L"Media\\Cache\\y.log"});
    Snapshot before = Everything();
    Run(Entry("[Wild *]\nSection=Tests\nFileKey1=%AppData%\\Media\\*|*.log|RECURSE\n"), EraseMode::Do);
    EXPECT_THAT(Compare(before, Everything()).removed, IsEmpty());
    EXPECT_THAT(log.Lines(), Contains(HasSubstr(L"can be the user's Music folder")));
}

// A guarded folder written by its short (8.3) name is the same folder: refused as well.
TEST_F(RuleEraseTest, AGuardedFolderNamedByItsShortNameIsRefused) {
    const std::wstring documents = profile.Root() + L"\\Profile\\Documents";
    MakeFolder(documents);
    WriteFileBytes(documents + L"\\x.log", "user's");
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(documents.c_str(), shortPath, MAX_PATH);
    const std::wstring shortName = std::wstring(shortPath, length).substr(std::wstring(shortPath, length).rfind(L'\\') + 1);
    // "Documents" has nine letters, one too many for an 8.3 name, so a file system that makes
    // short names gives it another one. Without one the test would only repeat the long spelling,
    // so it is skipped.
    if (length == 0 || shortName == L"Documents") GTEST_SKIP() << "no short name here";
    Snapshot before = Everything();
    Run(Entry("[Short *]\nSection=Tests\nFileKey1=%UserProfile%\\" + ToUtf8(shortName) + "|*.log|RECURSE\n"), EraseMode::Do);
    EXPECT_THAT(Compare(before, Everything()).removed, IsEmpty()) << ToUtf8(shortName);
    EXPECT_THAT(log.Lines(), Contains(HasSubstr(L"Refused")));
}

TEST_F(RuleEraseTest, RefusedKeysAreNamedByLine) {
    rules::RuleEntry entry = Entry("[Reach *]\nSection=Tests\nFileKey1=%AppData%\\App|*\n"
                                   "FileKey2=%UserProfile%|*|RECURSE\nRegKey1=HKLM\\Software\nRegKey2=HKCU\\Software\\A\n");
    std::vector<int> lines;
    for (const auto& problem : rules::RefusedKeys(entry, rules::RuleFolders())) lines.push_back(problem.line);
    EXPECT_EQ(lines, (std::vector<int>{4, 5}));
}

// %Temp% and %Tmp% are the temporary folder as the Temp track finds it, and nothing when the Temp track would
// not empty it (Windows names the profile when no temporary folder is set).
TEST_F(RuleEraseTest, TempIsTheTemporaryFolderTheTempTrackWouldEmpty) {
    const std::wstring temp = profile.Folder(kTempFolder);
    MakeFolder(temp + L"\\App");
    for (const char* variable : {"Temp", "Tmp"}) {
        SCOPED_TRACE(variable);
        // Written anew for each variable, since the round before has erased it. keep.txt shows
        // that the mask still limits what goes.
        WriteFileBytes(temp + L"\\App\\a.log", "log");
        WriteFileBytes(temp + L"\\App\\keep.txt", "kept");
        rules::RuleEntry entry = Entry(std::string("[Case *]\nSection=Tests\nFileKey1=%") + variable + "%\\App|*.log\n");
        Run(entry, EraseMode::Do);
        EXPECT_FALSE(PathExists(temp + L"\\App\\a.log"));
        EXPECT_EQ(ReadFileBytes(temp + L"\\App\\keep.txt"), "kept");
    }

    const std::wstring home = profile.Folder(CSIDL_PROFILE);
    MakeFolder(home + L"\\App");
    WriteFileBytes(home + L"\\App\\a.log", "the user's");
    // With the temporary folder set to the profile, %Temp%\App would be the App folder just seeded
    // there, and its a.log matches the mask. The file survives only if the variable stands for
    // nothing.
    OverrideSpecialFolder(kTempFolder, home);
    Run(Entry("[Case *]\nSection=Tests\nFileKey1=%Temp%\\App|*.log\n"), EraseMode::Do);
    OverrideSpecialFolder(kTempFolder, temp);
    EXPECT_EQ(ReadFileBytes(home + L"\\App\\a.log"), "the user's");
}

// In and below the Windows and Program Files folders a mask that could take program code is refused, however
// the folder is spelt; a mask that cannot take any runs there, and the same masks run elsewhere.
TEST_F(RuleEraseTest, MasksThatCouldTakeProgramCodeAreRefusedInCodeFolders) {
    const std::wstring programs = profile.Root() + L"\\Program Files";
    // The folders must exist: GetShortPathNameW, used below on App, fails for a path that is not
    // there.
    MakeFolder(profile.Root() + L"\\Windows\\Temp");
    MakeFolder(programs + L"\\App");
    std::wstring upperWindows = profile.Root() + L"\\WINDOWS";
    for (auto& c : upperWindows) c = static_cast<wchar_t>(towupper(c));
    // The key is the text after "FileKey1=". Wildcards count by what they could match: "*.?ll" can
    // be .dll, "*.m?i" can be .msi, and "x*" leaves the extension open. The last three keys lie
    // outside the code folders, where even *.dll may run.
    struct Case {
        std::wstring key;
        bool refused;
    } cases[] = {
        {L"%WinDir%\\system32|*.dll", true},
        {L"%WinDir%\\Temp|*.*", true},
        {L"%WinDir%\\Temp|*.log;*.tmp|RECURSE", false},
        {L"%WinDir%\\*|*.sys", true},
        {L"%CommonProgramFiles%\\App|*.?ll", true},
        {L"%ProgramFiles%\\App|x*", true},
        {L"%ProgramFiles%\\App|*.log;*.ma*", true},  // .manifest
        {L"%ProgramFiles%\\App\\Logs|*.txt|RECURSE", false},
        {upperWindows + L"\\Temp|*.exe", true},
        {programs + L"\\App|*.m?i", true},
        {L"%AppData%\\App|*.dll", false},
        {L"%LocalAppData%\\App|*.*|RECURSE", false},
        {L"%Documents%|*.docx", false},
    };
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW((programs + L"\\App").c_str(), shortPath, MAX_PATH);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The short spelling joins the cases only when it differs from the long one by more than
    // letter case; otherwise it would test nothing new.
    if (length > 0 && !SameText(std::wstring(shortPath, length), programs + L"\\App"))
        all.push_back({std::wstring(shortPath, length) + L"|*.dll", true});
    for (const Case& c : all) {
        SCOPED_TRACE(ToUtf8(c.key));
        const rules::RuleEntry entry = Entry(ToUtf8(L"[Code *]\nSection=Tests\nFileKey1=" + c.key + L"\n"));
        // Only the judgement is asked for and nothing is erased, so no files need seeding.
        const std::vector<rules::RuleProblem> refused = rules::RefusedKeys(entry, rules::RuleFolders());
        EXPECT_EQ(!refused.empty(), c.refused);
        // A failed EXPECT does not end the test, so the first element is read only when there is
        // one. Its text must speak of program code, or a refusal by some other guard would pass
        // for this one.
        if (c.refused && !refused.empty()) {
            EXPECT_THAT(refused[0].message, HasSubstr(L"program code"));
        }
    }
}

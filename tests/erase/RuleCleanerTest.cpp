#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <algorithm>

#include "ShreddingFixture.h"
#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "common/WorkSeams.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "erase/RuleCleaner.h"
#include "erase/RuleSets.h"
#include "support/Error.h"
#include "support/FileOverwrite.h"
#include "support/Handles.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// Short names for the snapshot entry builders, so that the expected lists below can be written in
// the same form in which Compare reports removed keys and values.
constexpr auto V = &ValueEntry;
constexpr auto K = &KeyEntry;
constexpr auto Seed = &SeedValues;
using enum RuleAction;

class RuleCleanerTest : public ShreddingTest {
protected:
    // Google Test builds a new fixture object for each test, so a profile lasts for one test.
    // Cases that loop inside a test share it and have to seed again themselves.
    ProfileSandbox profile;
};

}  // namespace

TEST_F(RuleCleanerTest, PlaceHoldersAreReplacedByTheUsersFoldersInTheirExactCase) {
    // A folder on D: that differs from the usual default, so the expected text can match only if
    // the place holder is filled from this registry value.
    WriteRegString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir",
                   L"D:\\Programs");
    const std::wstring user = profile.Folder(CSIDL_PROFILE), appData = profile.Folder(CSIDL_APPDATA);
    const std::wstring local = user + L"\\Local Settings\\Application Data";
    // A place holder is replaced wherever it stands in the text, also twice or after a separator:
    // with the value above, %PROGRAMFILES%\Tool\%PROGRAMFILES% gives D:\Programs\Tool\D:\Programs.
    // %SYSTEMROOT% stands for the system folder here and %WINDIR% for the Windows folder. A name
    // in another case, or one without its closing percent sign, is left as it is.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"%LOCALAPPDATA%\\A;%APPDATA%\\B", local + L"\\A;" + appData + L"\\B"},
        {L"%COMMONAPPDATA%\\x", profile.Folder(CSIDL_COMMON_APPDATA) + L"\\x"},
        {L"%PROGRAMFILES%\\Tool\\%PROGRAMFILES%", L"D:\\Programs\\Tool\\D:\\Programs"},
        {L"%SYSTEMROOT%|%WINDIR%", profile.Folder(CSIDL_SYSTEM) + L"|" + profile.Folder(CSIDL_WINDOWS)},
        {L"%PROFILE%\\Desktop", user + L"\\Desktop"},
        {L"%appdata%\\x %Profile% %APPDATA", L"%appdata%\\x %Profile% %APPDATA"},
        {L"no place holder", L"no place holder"},
    };
    for (const auto& [path, expanded] : cases) EXPECT_EQ(ExpandPathTokens(path), expanded) << path;
}

TEST_F(RuleCleanerTest, RegistryRulesDeleteWhatTheirKeywordSays) {
    const std::wstring key = L"Software\\WinRAR\\General", other = L"Software\\WinRAR\\Paths";
    // Earlier cases have deleted parts of the tree, so it is dropped whole and built again. The
    // names mix cases and depths on purpose: url1 and URL2 differ in case, and "old urls" lies
    // below a key whose own name does not hold the text. The key in other is a neighbour that no
    // case may touch.
    auto seed = [&] {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software");
        Seed(key, {L"LastFolder", L"url1", L"URL2", L"MRUList"});
        Seed(key + L"\\urls", {L"a"});
        Seed(key + L"\\plain\\old urls", {L"b"});
        Seed(other, {L"startfolder"});
    };
    const std::vector<std::wstring> allValues = {V(key, L"LastFolder"), V(key, L"url1"), V(key, L"URL2"),
                                                 V(key, L"MRUList")};
    // A deleted key is reported together with what lay in it, so the values a and b are listed
    // beside their keys. The main key itself is left out, since DeleteAll alone removes it.
    const std::vector<std::wstring> allSubKeys = {K(key + L"\\urls"), V(key + L"\\urls", L"a"), K(key + L"\\plain"),
                                                  K(key + L"\\plain\\old urls"),
                                                  V(key + L"\\plain\\old urls", L"b")};
    // The first list is taken by value, so appending to it leaves the shared constant lists
    // unchanged for the next case.
    auto join = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        RuleAction action;
        std::wstring keyPath, names;
        std::vector<std::wstring> removed;
    };
    // With DeleteMainKeyValues the names are a text to look for, whatever its case: "url" takes
    // url1 and URL2 but leaves LastFolder and MRUList. "None" or mere blanks set no filter and
    // take the four values. DeleteMainKeyValue takes the one value named. A missing key or value
    // is no error and changes nothing.
    const Case cases[] = {
        {DeleteAll, key, L"", join(join(allValues, allSubKeys), {K(key)})},
        {DeleteMainKeyValuesAndSubKeys, key, L"", join(allValues, allSubKeys)},
        {DeleteMainKeySubKeys, key, L"", allSubKeys},
        // A sub-key whose own name holds the text goes, also below one that does not.
        {DeleteMainKeySubKeys, key, L"URL",
         {K(key + L"\\urls"), V(key + L"\\urls", L"a"), K(key + L"\\plain\\old urls"),
          V(key + L"\\plain\\old urls", L"b")}},
        {DeleteMainKeyValues, key, L"url", {V(key, L"url1"), V(key, L"URL2")}},
        {DeleteMainKeyValues, key, L"None", allValues},
        {DeleteMainKeyValues, key, L"  ", allValues},
        {DeleteMainKeyValue, key, L"LastFolder", {V(key, L"LastFolder")}},
        {DeleteMainKeyValue, key, L"MRUList", {V(key, L"MRUList")}},
        {DeleteMainKeyValue, key, L"Missing", {}},
        {DeleteMainKeyValue, L"Software\\Nothing", L"LastFolder", {}},
        {DeleteAll, L"Software\\Nothing", L"", {}},
        // A folder action is not the registry interpreter's.
        {DeleteFolder, key, L"", {}},
        {DeleteUnderFolderMaskSub, key, L"url", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::to_wstring(static_cast<int>(c.action)) + L" " + c.keyPath + L" [" + c.names + L"]"));
        seed();
        // The snapshot starts at the root of the user's hive and not at the rule's key, so damage
        // to a neighbouring key would show up as an unexpected removal.
        Snapshot before = SnapshotKey(HKEY_CURRENT_USER, L"");
        ApplyRegistryRule(c.action, engine, HKEY_CURRENT_USER, c.keyPath, c.names);
        SnapshotDifference difference = Compare(before, SnapshotKey(HKEY_CURRENT_USER, L""));
        EXPECT_THAT(difference.removed, UnorderedElementsAreArray(c.removed));
        EXPECT_THAT(difference.added, IsEmpty());
        EXPECT_THAT(difference.changed, IsEmpty());
    }
}

TEST_F(RuleCleanerTest, FolderRulesShredWhatTheirKeywordSays) {
    const std::wstring folder = profile.Folder(CSIDL_APPDATA) + L"\\Rules";
    // Each case starts from a new folder, because the one before may have emptied or removed it.
    // The names cover an upper-case extension, two other extensions and a name with none.
    auto seed = [&](bool withSubfolders) {
        RemoveTree(folder);
        MakeFolder(folder);
        for (const wchar_t* name : {L"X.TMP", L"y.bak", L"x.txt", L"plain"}) WriteFileBytes(folder + L"\\" + name, "data");
        // A file that is hidden, system and read-only has to be found and shredded like the
        // others, so the flags must be neither a reason to skip it nor a reason to fail.
        SetFileAttributesW((folder + L"\\y.bak").c_str(),
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
        if (!withSubfolders) return;
        MakeFolder(folder + L"\\Sub\\Deeper");
        WriteFileBytes(folder + L"\\Sub\\z.tmp", "data");
        WriteFileBytes(folder + L"\\Sub\\Deeper\\w.doc", "data");
    };
    const std::vector<std::wstring> topFiles = {L"F X.TMP", L"F y.bak", L"F x.txt", L"F plain"};
    // The folders are listed apart from the files because a mask rule takes files alone: Sub and
    // Deeper stay even when a file in them goes.
    const std::vector<std::wstring> below = {L"D Sub", L"D Sub\\Deeper", L"F Sub\\z.tmp", L"F Sub\\Deeper\\w.doc"};
    auto join = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        RuleAction action;
        std::wstring folder, mask;
        bool withSubfolders;
        std::vector<std::wstring> removed;
        bool folderRemoved;
    };
    // With subfolders present, "*.tmp;*.bak" takes X.TMP and y.bak, and the Sub variant also
    // Sub\z.tmp; x.txt, plain and w.doc match neither mask. "?.doc" reaches w.doc two levels down.
    // An empty mask takes the four top files, even the one without an extension, but does not go
    // below them.
    const Case cases[] = {
        {DeleteUnderFolder, L"%APPDATA%\\Rules", L"", false, topFiles, false},
        {DeleteUnderFolder, L"%APPDATA%\\Rules", L"", true, join(topFiles, below), false},
        // Without subfolders the folder itself stays, emptied.
        {DeleteFolder, L"%APPDATA%\\Rules", L"", false, topFiles, false},
        {DeleteFolder, L"%APPDATA%\\Rules", L"", true, join(topFiles, below), true},
        {DeleteUnderFolderMask, L"%APPDATA%\\Rules", L"", true, topFiles, false},
        {DeleteUnderFolderMask, L"%APPDATA%\\Rules", L"*.tmp;*.bak", true, {L"F X.TMP", L"F y.bak"}, false},
        {DeleteUnderFolderMaskSub, L"%APPDATA%\\Rules", L"*.tmp;*.bak", true,
         {L"F X.TMP", L"F y.bak", L"F Sub\\z.tmp"}, false},
        {DeleteUnderFolderMaskSub, L"%APPDATA%\\Rules", L"?.doc", true, {L"F Sub\\Deeper\\w.doc"}, false},
        {DeleteUnderFolder, folder, L"", true, join(topFiles, below), false},
        {DeleteUnderFolder, L"%APPDATA%\\Missing", L"", true, {}, false},
        // A registry action is not the folder interpreter's.
        {DeleteAll, L"%APPDATA%\\Rules", L"", true, {}, false},
        {DeleteMainKeyValuesAndSubKeys, folder, L"", true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::to_wstring(static_cast<int>(c.action)) + L" " + c.folder + L" [" + c.mask + L"]"));
        seed(c.withSubfolders);
        Snapshot before = SnapshotFolder(folder);
        ApplyFolderRule(c.action, engine, c.folder, c.mask);
        EXPECT_EQ(FolderExists(folder), !c.folderRemoved);
        // With the folder gone there is nothing to take a second snapshot of; its absence, checked
        // just before, already covers what lay in it.
        if (c.folderRemoved) continue;
        SnapshotDifference difference = Compare(before, SnapshotFolder(folder));
        EXPECT_THAT(difference.removed, UnorderedElementsAreArray(c.removed));
        EXPECT_THAT(difference.added, IsEmpty());
        EXPECT_THAT(difference.changed, IsEmpty());
    }
}

TEST_F(RuleCleanerTest, FilesAreShreddedNotJustDeleted) {
    const std::wstring folder = profile.Folder(CSIDL_APPDATA) + L"\\Rules";
    MakeFolder(folder);
    const std::string secret(kOverwriteBlockSize + 15, 's');
    WriteFileBytes(folder + L"\\secret.doc", secret);
    // The shredder shares the file with nobody; a view mapped before it starts shows what its first block
    // wrote.
    std::string seen;
    {
        test::MappedView witness(folder + L"\\secret.doc");
        test::WorkProgressHook hook([&] {
            if (seen.empty()) seen = witness.Bytes();
        });
        ApplyFolderRule(DeleteUnderFolderMask, engine, L"%APPDATA%\\Rules", L"*.DOC");
    }
    EXPECT_FALSE(FileExists(folder + L"\\secret.doc"));
    ASSERT_EQ(seen.size(), secret.size());
    for (size_t at = 0; at < kOverwriteBlockSize; at += 64)
        EXPECT_NE(seen.substr(at, 64), secret.substr(at, 64)) << "offset " << at;
    EXPECT_EQ(seen.substr(kOverwriteBlockSize), secret.substr(kOverwriteBlockSize));
}

TEST_F(RuleCleanerTest, AFileAnotherProgramHoldsStaysInThePlanAsInTheEraseAndEveryShredIsLogged) {
    const std::wstring folder = profile.Folder(CSIDL_APPDATA) + L"\\Rules";
    MakeFolder(folder);
    const std::wstring held = folder + L"\\held.doc", gone = folder + L"\\gone.doc";
    WriteFileBytes(held, "held");
    WriteFileBytes(gone, "gone");
    // The handle shares reading and deleting but not writing. An overwrite is therefore refused
    // while a plain delete would still be let through, so the file's survival shows that the
    // engine does not fall back to deleting what it could not overwrite.
    UniqueFile holder(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  0, nullptr));
    ASSERT_TRUE(holder);
    std::vector<std::wstring> items, stays;
    engine.OnItem = [&](const EraseItem& item) { items.push_back(item.path); };
    engine.OnItemFailed = [&](const EraseItem& item, const std::wstring& reason) { stays.push_back(item.path + L": " + reason); };
    // The plan has to come first: it must report the same items and leave them in place, or the
    // erase after it would no longer find gone.doc to report.
    for (EraseMode mode : {EraseMode::Plan, EraseMode::Do}) {
        SCOPED_TRACE(mode == EraseMode::Plan ? "plan" : "erase");
        engine.Mode = mode;
        engine.StartPlan();
        items.clear();
        stays.clear();
        // Cleared in each round, so the lines checked after the loop are those of the erase alone.
        log.written.clear();
        ApplyFolderRule(DeleteUnderFolderMask, engine, L"%APPDATA%\\Rules", L"*.doc");
        EXPECT_THAT(items, ElementsAre(gone));
        EXPECT_THAT(stays, ElementsAre(held + L": " + kHeldFileReason));
        EXPECT_EQ(ReadFileBytes(held), "held");
    }
    EXPECT_FALSE(FileExists(gone));
    EXPECT_THAT(log.Lines(), UnorderedElementsAreArray({L"[File] Shredded: " + gone, L"[File] Can't shred (in use): " + held}));
}

TEST_F(RuleCleanerTest, APlaceHolderInTheWrongCaseFindsNoFolderEvenInTheCurrentFolder) {
    // Unreplaced, the path would be taken relative to the current folder.
    ScratchFolder current;
    MakeFolder(current / L"%appdata%\\Rules");
    WriteFileBytes(current / L"%appdata%\\Rules\\kept.txt", "keep");
    {
        CurrentFolderScope inside(current.Path());
        // With an empty mask both actions would take kept.txt if the unreplaced path were
        // accepted, so its survival shows that the path was turned down.
        for (RuleAction action : {DeleteFolder, DeleteUnderFolderMaskSub})
            ApplyFolderRule(action, engine, L"%appdata%\\Rules", L"");
    }
    EXPECT_EQ(ReadFileBytes(current / L"%appdata%\\Rules\\kept.txt"), "keep");
}

TEST_F(RuleCleanerTest, ALinkInsideARulesFolderIsRemovedButItsTargetSurvives) {
    const std::wstring folder = profile.Folder(CSIDL_APPDATA) + L"\\Microsoft\\Office\\Recent";
    ScratchFolder outside;
    MakeFolder(outside / L"inner");
    WriteFileBytes(outside / L"precious.doc", "keep me");
    // This file matches the mask used below, so a mask rule that followed the link would delete
    // it; precious.doc serves the same end for the actions that take everything.
    WriteFileBytes(outside / L"inner\\also.tmp", "and me");
    for (RuleAction action : {DeleteUnderFolderMaskSub, DeleteUnderFolder, DeleteFolder}) {
        SCOPED_TRACE(static_cast<int>(action));
        MakeFolder(folder + L"\\Sub");
        WriteFileBytes(folder + L"\\Sub\\trace.tmp", "trace");
        // A round may leave the link behind or take it away, so it is made again only when it is
        // gone.
        if (!FolderExists(folder + L"\\Sub\\link")) {
            ASSERT_TRUE(MakeHostSymlink(outside.Path(), folder + L"\\Sub\\link"));
        }
        ApplyFolderRule(action, engine, L"%APPDATA%\\Microsoft\\Office\\Recent", L"*.tmp");
        // Shows that the rule did get into Sub, the folder that holds the link. Without this
        // check, a rule that did nothing would pass too.
        EXPECT_FALSE(FileExists(folder + L"\\Sub\\trace.tmp"));
        EXPECT_EQ(ReadFileBytes(outside / L"precious.doc"), "keep me");
        EXPECT_EQ(ReadFileBytes(outside / L"inner\\also.tmp"), "and me");
    }
    // Wine cannot remove a folder link itself (Windows does); the link is removed from the host side.
    RemoveHostSymlink(folder + L"\\Sub\\link");
}

TEST_F(RuleCleanerTest, ATracksRulesRunInTableOrder) {
    const std::wstring office = L"Software\\Microsoft\\Office\\";
    const std::wstring recentDocs = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
    // Toolbars is a second value that the rules do not name; it is there to show that the key
    // outlives the loss of Settings.
    for (const wchar_t* version : {L"9.0", L"10.0", L"11.0", L"12.0"})
        Seed(office + version + L"\\Word\\Data", {L"Settings", L"Toolbars"});
    Seed(recentDocs + L"\\.doc", {L"0"});
    ApplyRuleSet(kWordRules, engine);
    // ElementsAre compares the order too. Values are logged by bare name and keys by full path, so
    // the fourth Settings line, after the RecentDocs keys, shows a rule running after them. Within
    // RecentDocs the sub-key goes before its parent.
    EXPECT_THAT(log.Lines(), ElementsAre(L"[Registry] Deleted: Settings", L"[Registry] Deleted: Settings",
                                   L"[Registry] Deleted: Settings", L"[Registry] Deleted: " + recentDocs + L"\\.doc",
                                   L"[Registry] Deleted: " + recentDocs, L"[Registry] Deleted: Settings"));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(office + L"12.0\\Word\\Data"));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::wstring>{L"Toolbars"});

    // WinZip's last rule finds its value gone with the key the rule before removed.
    const std::wstring winZip = L"Software\\Nico Mak Computing\\WinZip\\";
    Seed(winZip + L"filemenu", {L"filemenu1"});
    Seed(winZip + L"directories", {L"ExtractTo"});
    Seed(winZip + L"WinZip", {L"Name"});
    log.written.clear();
    ApplyRuleSet(kWinZipRules, engine);
    // Four lines and no fifth: a rule whose value is already gone logs nothing.
    EXPECT_THAT(log.Lines(), ElementsAre(L"[Registry] Deleted: filemenu1", L"[Registry] Deleted: " + winZip + L"filemenu",
                                   L"[Registry] Deleted: ExtractTo", L"[Registry] Deleted: " + winZip + L"directories"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, winZip + L"WinZip"));
}

TEST_F(RuleCleanerTest, AWildPartOfAKeyPathNamesEachMatchingSubKeyOneLevelDown) {
    const std::wstring office = L"Software\\Microsoft\\Office\\";
    // Two of these fit the first pattern. The others each miss it in one way: a level too deep, a
    // version that does not begin with 1, a name that is no version, another program's key.
    for (const wchar_t* key : {L"14.0\\Word\\User MRU\\LiveId_1\\File MRU", L"16.0\\Word\\User MRU\\AD_2\\File MRU",
                               L"16.0\\Word\\User MRU\\AD_2\\Deeper\\File MRU", L"9.0\\Word\\User MRU\\X\\File MRU",
                               L"Common\\Word\\User MRU\\Y\\File MRU", L"16.0\\Excel\\User MRU\\Z\\File MRU"})
        Seed(office + key, {L"Item 1"});
    const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
        {office + L"1?.0\\Word\\User MRU\\*\\File MRU",
         {office + L"14.0\\Word\\User MRU\\LiveId_1\\File MRU", office + L"16.0\\Word\\User MRU\\AD_2\\File MRU"}},
        {office + L"16.0\\Word\\User MRU\\*", {office + L"16.0\\Word\\User MRU\\AD_2"}},
        // The versions there; whether the parts after the last wild one exist is the rule's business.
        {office + L"1?.0\\Visio\\File MRU", {office + L"14.0\\Visio\\File MRU", office + L"16.0\\Visio\\File MRU"}},
        {office + L"2?.0\\Word\\File MRU", {}},  // no such version: nothing, not the pattern itself
        {office + L"16.0\\Word\\Missing", {office + L"16.0\\Word\\Missing"}},  // a plain path names itself
    };
    for (const auto& [pattern, keys] : cases) {
        std::vector<std::wstring> found = KeysMatching(HKEY_CURRENT_USER, pattern);
        // The order in which keys are found is not part of what is checked, so the result is
        // sorted to match the expected lists, which are written in sorted order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, keys) << ToUtf8(pattern);
    }
}

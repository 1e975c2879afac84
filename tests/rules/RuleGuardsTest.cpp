// Rule keys meet the guarded folders by what a folder is: the Users folder, another user's profile (also
// through a wildcard level or a short name) and the folders above them are refused, each named with the
// guard that refused it; exclusions keep their files whichever spelling the rule or the exclusion uses.
#include <gmock/gmock.h>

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

// The path with its names by their short (8.3) names; the path itself when the file system gives none.
std::wstring ShortPathOf(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? path : std::wstring(shortPath, length);
}

// The last name of a path.
std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

class RuleGuardsTest : public RulesTest {};

struct GuardCase {
    std::wstring key;        // the FileKey's text after "FileKey1="
    const wchar_t* refusal;  // what the refusal says
};

TEST_F(RuleGuardsTest, KeysIntoOtherProfilesOrAboveTheUsersFolderAreRefusedByTheirGuard) {
    const std::wstring other = profile.AddOtherUser(L"Another Person Of This Machine");
    const std::wstring users = profile.UsersFolder();
    ASSERT_NE(NameOf(ShortPathOf(other)), NameOf(other)) << "Wine gave no short name here";
    const GuardCase cases[] = {
        {users + L"|*|RECURSE", L"is the Users folder"},
        {UpperCaseText(ShortPathOf(users)) + L"|*.docx|RECURSE", L"is the Users folder"},
        {users + L"\\*\\Documents|*|RECURSE", L"can reach into another user's profile"},
        {users + L"\\*\\AppData\\Local\\Temp|*.tmp", L"can reach into another user's profile"},
        {users + L"\\Another*|*.tmp", L"can reach into another user's profile"},
        {users + L"\\*\\AppData|*.tmp|RECURSE", L"can reach into another user's profile"},
        {other + L"\\AppData\\Local\\Temp|*.tmp", L"lies in another user's profile"},
        {ShortPathOf(other) + L"\\AppData\\Local\\Temp|*.tmp", L"lies in another user's profile"},
        {UpperCaseText(other) + L"\\AppData\\Local\\Temp|*.tmp", L"lies in another user's profile"},
        {profile.Root() + L"|*.docx|RECURSE", L"lies above the guarded folder"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.key));
        log.written.clear();
        const rules::RuleEntry entry =
            Entry("[Reach *]\nSection=Tests\nFileKey1=" + ToUtf8(c.key) + "\nFileKey9=%AppData%\\Other|*.tmp\n");
        const std::vector<rules::RuleProblem> refused = rules::RefusedKeys(entry, rules::RuleFolders());
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].line, 3);
        EXPECT_THAT(refused[0].message, HasSubstr(c.refusal));
        MakeFolder(Roaming(L"Other"));
        WriteFileBytes(Roaming(L"Other\\t.tmp"), "t");
        const Snapshot before = SnapshotFolder(profile.Root());
        Run(entry, EraseMode::Do);
        EXPECT_THAT(Compare(before, SnapshotFolder(profile.Root())).removed,
                    UnorderedElementsAreArray({L"F Profile\\AppData\\Roaming\\Other\\t.tmp"}));
        EXPECT_THAT(log.Lines(), Contains(HasSubstr(c.refusal)));
    }
}

struct SeededFile {
    bool onDrive;  // below the system drive's root, else below the sandbox's
    std::wstring path;
    bool gone;  // what the erase does to it
};

struct LevelCase {
    std::wstring key;        // the FileKey's text after "FileKey1="
    const wchar_t* refusal;  // part of the refusal; nullptr when the key may run
    std::vector<SeededFile> files;
};

// A key whose folder has wildcard levels is judged by the folders those levels can match, never by the
// folder before the wildcard: a level with a name of its own runs below Program Files, the profile or the
// system drive's root; a level that can match a guarded folder, or one above it, refuses the whole key when
// it recurses or takes every file, and nothing of it runs. Program code stays guarded folder by folder.
TEST_F(RuleGuardsTest, WildcardLevelsAreJudgedByTheFoldersTheyCanMatch) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    const std::wstring system = drive.Root();  // "X:\"
    MakeFolder(system + L"Windows");
    OverrideSpecialFolder(CSIDL_WINDOWS, system + L"Windows");
    TRegistry profiles(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(profiles.OpenKey(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", true));
    profiles.WriteText(L"ProfilesDirectory", system + L"Users", REG_EXPAND_SZ);
    const std::wstring music = L"Profile\\Media Library\\Music";
    MakeFolder(profile.Root() + L"\\" + music);
    OverrideSpecialFolder(CSIDL_MYMUSIC, profile.Root() + L"\\" + music);
    const LevelCase cases[] = {
        {L"%ProgramFiles%\\JDownloader*|*.lck;*.log|RECURSE", nullptr,
         {{false, L"Program Files\\JDownloader 2\\logs\\a.log", true}, {false, L"Program Files\\JDownloader 2\\j.dll", false}}},
        {L"%ProgramFiles%\\App*|*.*|RECURSE", L"could take program code", {{false, L"Program Files\\App\\a.log", false}}},
        {L"%UserProfile%\\.gimp-*\\tmp|*|RECURSE", nullptr, {{false, L"Profile\\.gimp-2.8\\tmp\\a.png", true}}},
        {L"%SystemDrive%\\Python*|*.icns|RECURSE", nullptr, {{true, L"Python27\\lib\\a.icns", true}}},
        {L"%SystemDrive%\\*|*.tmp|RECURSE", L"can be the Users folder",
         {{true, L"Users\\a.tmp", false}, {true, L"Windows\\a.tmp", false}, {true, L"Tools\\a.tmp", false}}},
        {L"%SystemDrive%\\Users*|*|RECURSE", L"can be the Users folder", {{true, L"Users\\a.txt", false}}},
        {L"%SystemDrive%\\W?ndows\\Temp|*.tmp", nullptr, {{true, L"Windows\\Temp\\a.tmp", true}}},
        {L"%SystemDrive%\\*|*.dll", nullptr, {{true, L"Windows\\a.dll", false}, {true, L"Tools\\a.dll", true}}},
        {L"%LocalAppData%\\*\\Cache|*|RECURSE", nullptr, {{false, L"Profile\\AppData\\Local\\App\\Cache\\a.bin", true}}},
        {L"%UserProfile%\\*|*.log|RECURSE", L"can be the user's Documents folder",
         {{false, L"Profile\\Documents\\a.log", false}, {false, L"Profile\\AppData\\a.log", false}}},
        {L"%UserProfile%\\Doc*|*.bak", nullptr, {{false, L"Profile\\Documents\\a.bak", true}}},
        {L"%UserProfile%\\Doc*|*.bak|RECURSE", L"can be the user's Documents folder", {{false, L"Profile\\Documents\\a.bak", false}}},
        {L"%UserProfile%\\?ocuments|*", L"can be the user's Documents folder", {{false, L"Profile\\Documents\\a.txt", false}}},
        {L"%UserProfile%\\Media*|*.log|RECURSE", L"can lie above the guarded folder",
         {{false, music + L"\\a.log", false}, {false, L"Profile\\Media Library\\Cache\\a.log", false}}},
        {L"%UserProfile%\\Media*\\Cache|*.log|RECURSE", nullptr, {{false, L"Profile\\Media Library\\Cache\\a.log", true}}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.key));
        log.written.clear();
        const rules::RuleEntry entry = Entry("[Levels *]\nSection=Tests\nFileKey1=" + ToUtf8(c.key) + "\n");
        const std::vector<rules::RuleProblem> refused = rules::RefusedKeys(entry, rules::RuleFolders());
        if (c.refusal) {
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_THAT(refused[0].message, HasSubstr(c.refusal));
            EXPECT_THAT(refused[0].message, HasSubstr(L"Refused: \""));
        } else {
            EXPECT_THAT(refused, IsEmpty()) << ToUtf8(refused.empty() ? L"" : refused[0].message);
        }
        std::vector<std::wstring> paths;
        for (const SeededFile& file : c.files) {
            const std::wstring path = (file.onDrive ? system : profile.Root() + L"\\") + file.path;
            MakeFolder(path.substr(0, path.rfind(L'\\')));
            WriteFileBytes(path, "kept");
            paths.push_back(path);
        }
        Run(entry, EraseMode::Do);
        for (size_t at = 0; at < paths.size(); ++at) {
            SCOPED_TRACE(ToUtf8(paths[at]));
            if (c.files[at].gone) {
                EXPECT_FALSE(PathExists(paths[at]));
            } else {
                EXPECT_EQ(ReadFileBytes(paths[at]), "kept");
            }
            DeleteFileW(paths[at].c_str());
        }
        if (c.refusal) {
            EXPECT_THAT(log.Lines(), Contains(HasSubstr(c.refusal)));
        }
    }
}

struct ExclusionCase {
    const char* what;
    std::wstring keys;                  // the entry's key lines
    std::vector<std::wstring> removed;  // below the application's folder
};

TEST_F(RuleGuardsTest, AnExclusionKeepsItsFilesWhateverTheSpelling) {
    const std::wstring app = Roaming(L"My Application Folder");
    const std::vector<std::wstring> seeded = {L"Keep This File.txt", L"gone.txt", L"Sub Folder\\Keep This File.txt",
                                              L"Sub Folder\\also gone.txt"};
    for (const auto& name : seeded) {
        MakeFolder(app + L"\\Sub Folder");
        WriteFileBytes(app + L"\\" + name, "data");
    }
    const std::wstring shortApp = NameOf(ShortPathOf(app)), shortKeep = NameOf(ShortPathOf(app + L"\\Keep This File.txt"));
    const std::wstring shortSub = NameOf(ShortPathOf(app + L"\\Sub Folder"));
    ASSERT_NE(shortApp, L"My Application Folder") << "Wine gave no short name here";
    const ExclusionCase cases[] = {
        {"the exclusion's folder by its short name",
         L"FileKey1=%AppData%\\My Application Folder|*.txt\nExcludeKey1=FILE|%AppData%\\" + shortApp +
             L"|Keep This File.txt\n",
         {L"gone.txt"}},
        {"the key's folder by its short name",
         L"FileKey1=%AppData%\\" + shortApp + L"|*.txt\nExcludeKey1=FILE|%AppData%\\My Application Folder|Keep This File.txt\n",
         {L"gone.txt"}},
        {"the exclusion in other letter case",
         L"FileKey1=%AppData%\\My Application Folder|*.txt\nExcludeKey1=FILE|%AppData%\\MY APPLICATION FOLDER|keep this file.txt\n",
         {L"gone.txt"}},
        {"the file by its short name",
         L"FileKey1=%AppData%\\My Application Folder|*.txt\nExcludeKey1=FILE|%AppData%\\My Application Folder|" +
             shortKeep + L"\n",
         {L"gone.txt"}},
        {"a kept folder by its short name",
         L"FileKey1=%AppData%\\My Application Folder|*.txt|RECURSE\nExcludeKey1=PATH|%AppData%\\" + shortApp + L"\\" +
             shortSub + L"\n",
         {L"gone.txt", L"Keep This File.txt"}},
    };
    for (const ExclusionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = SnapshotFolder(profile.Root());
        Run(Entry("[Keep *]\nSection=Tests\n" + ToUtf8(c.keys)), EraseMode::Do);
        std::vector<std::wstring> expected;
        for (const auto& name : c.removed) expected.push_back(RoamingEntry(L"My Application Folder\\" + name));
        EXPECT_THAT(Compare(before, SnapshotFolder(profile.Root())).removed, UnorderedElementsAreArray(expected));
        for (const auto& name : seeded) WriteFileBytes(app + L"\\" + name, "data");
    }
}

}  // namespace

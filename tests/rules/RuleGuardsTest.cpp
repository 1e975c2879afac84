// Rule keys meet the guarded folders by what a folder is: the Users folder, another user's profile (also
// through a wildcard level or a short name) and the folders above them are refused, each named with the
// guard that refused it; exclusions keep their files whichever spelling the rule or the exclusion uses.
#include <gmock/gmock.h>

#include "RulesSandbox.h"
#include "common/Sandbox.h"
#include "support/Error.h"
#include "support/TextCase.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::HasSubstr;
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
        {users + L"\\*\\Documents|*|RECURSE", L"is the Users folder"},
        {users + L"\\*\\AppData\\Local\\Temp|*.tmp", L"can reach into another user's profile"},
        {users + L"\\Another*|*.tmp", L"can reach into another user's profile"},
        {users + L"\\*\\AppData|*.tmp|RECURSE", L"is the Users folder"},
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

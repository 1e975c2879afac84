// The guarded folders are known by what they are, whatever the spelling: another user's profile and what
// lies in it, the Users folder and what lies above it, the user's own known folders; and a temporary folder
// set to one of them is never emptied.
#include <gmock/gmock.h>

#include <windows.h>
#include <shlobj.h>

#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "engine/GuardedFolders.h"
#include "support/Error.h"
#include "support/SpecialFolders.h"
#include "support/TextCase.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The path with each of its names by its short (8.3) name where the file system gives one; empty when
// it gives none.
std::wstring ShortPathOf(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || SameText(shortPath, path)) return {};
    return shortPath;
}

class GuardedFoldersTest : public ::testing::Test {
protected:
    GuardedFoldersTest() {
        other = profile.AddOtherUser(L"Another Person Of This Machine");
        MakeFolder(own + L"\\AppData\\Local\\Temp");
        link = profile.Root() + L"\\Way In";
        linked = MakeHostSymlink(other, link);
    }
    ~GuardedFoldersTest() override {
        if (linked) RemoveHostSymlink(link);
    }

    ProfileSandbox profile;
    const std::wstring own = profile.Folder(CSIDL_PROFILE);
    std::wstring other, link;
    bool linked = false;
};

struct Spelling {
    const char* what;
    std::wstring path;
    const wchar_t* refusal;  // part of the refusal's text; nullptr for a folder that may be worked in
};

TEST_F(GuardedFoldersTest, EverySpellingOfAGuardedFolderIsRefusedByTheSameGuard) {
    const std::wstring users = profile.UsersFolder();
    const std::wstring last = other.substr(other.rfind(L'\\') + 1);
    const std::vector<Spelling> spellings = {
        {"another user's profile", other, L"is another user's profile"},
        {"its short name", ShortPathOf(other), L"is another user's profile"},
        {"other letter case", UpperCaseText(other), L"is another user's profile"},
        {"the \\\\?\\ form", L"\\\\?\\" + other, L"is another user's profile"},
        {"a way through ..", other + L"\\Documents\\..\\..\\" + last, L"is another user's profile"},
        {"a trailing dot", other + L".", L"is another user's profile"},
        {"a link to it", linked ? link : std::wstring(), L"is another user's profile"},
        {"its temporary folder", other + L"\\AppData\\Local\\Temp", L"lies in another user's profile"},
        {"its temporary folder by short names", ShortPathOf(other + L"\\AppData\\Local\\Temp"),
         L"lies in another user's profile"},
        {"its temporary folder through the link", linked ? link + L"\\AppData\\Local\\Temp" : std::wstring(),
         L"lies in another user's profile"},
        {"a folder of it that does not exist", other + L"\\Not There\\Nor This", L"lies in another user's profile"},
        {"its Documents", ShortPathOf(other + L"\\Documents"), L"is another user's Documents folder"},
        {"the Users folder", users, L"is the Users folder"},
        {"the Users folder by its short name", ShortPathOf(users), L"is the Users folder"},
        {"above the Users folder", profile.Root(), L"lies above the guarded folder"},
        {"the user's profile by its short name", ShortPathOf(own), L"is the user's profile folder"},
        {"the user's Documents, other case", UpperCaseText(profile.Folder(CSIDL_PERSONAL)),
         L"is the user's Documents folder"},
        {"the system drive's root", L"C:\\", L"is a drive's root"},
        {"the user's own temporary folder", own + L"\\AppData\\Local\\Temp", nullptr},
        {"the same by short names", ShortPathOf(own + L"\\AppData\\Local\\Temp"), nullptr},
        {"a folder beside the profiles", profile.Root() + L"\\Beside", nullptr},
    };
    const GuardedFolders guards;
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        if (spelling.path.empty()) {
            ADD_FAILURE() << "Wine gave no short name or no link here";
            continue;
        }
        const std::wstring why = guards.Refusal(FolderIdentity::Of(spelling.path));
        if (spelling.refusal) {
            EXPECT_THAT(why, HasSubstr(spelling.refusal)) << ToUtf8(spelling.path);
            EXPECT_THAT(why, HasSubstr(L"\"" + spelling.path + L"\"")) << "the refusal names the folder as written";
        } else {
            EXPECT_THAT(why, IsEmpty()) << ToUtf8(spelling.path);
        }
    }
}

struct PatternCase {
    std::wstring base;
    std::vector<std::wstring> levels;
    bool emptying;              // the work empties the folders or searches through them
    std::wstring guard;         // the guarded folder it can meet; empty for none
    GuardedFolders::Reach how;  // and how
};

// A pattern is asked of the set alone, level by level against each guarded folder's names: a level that
// can be another user's profile, or hold one, or (for emptying work) be or hold any guarded folder is
// found; a level with a name of its own that no guarded folder has is not.
TEST_F(GuardedFoldersTest, APatternIsJudgedByTheGuardedFoldersItCanMatch) {
    using Reach = GuardedFolders::Reach;
    const std::wstring users = profile.UsersFolder(), root = profile.Root(), programs = root + L"\\Program Files";
    const std::wstring music = own + L"\\Media Library\\Music";
    MakeFolder(music);
    OverrideSpecialFolder(CSIDL_MYMUSIC, music);
    const GuardedFolders guards;
    const PatternCase cases[] = {
        {users, {L"*", L"Documents"}, false, other, Reach::LiesIn},
        {users, {L"another*"}, false, other, Reach::Is},
        {users, {L"Someone Else*"}, true, L"", Reach::Is},
        {root, {L"Users of*"}, true, users, Reach::Is},
        {root, {L"*"}, false, L"", Reach::Is},
        {root, {L"Prof?le"}, true, own, Reach::Is},
        {root, {L"Prof?le"}, false, L"", Reach::Is},
        {own, {L"*"}, true, own + L"\\Documents", Reach::Is},
        {own, {L"?ocuments"}, true, own + L"\\Documents", Reach::Is},
        {own, {L"Doc*", L"Cache"}, true, L"", Reach::Is},
        {own, {L".gimp-*", L"tmp"}, true, L"", Reach::Is},
        {own + L"\\AppData", {L"*"}, true, L"", Reach::Is},
        {programs, {L"JDownloader*"}, true, L"", Reach::Is},
        {root, {L"Program F*"}, true, programs, Reach::Is},
        {own, {L"Media*"}, true, music, Reach::LiesAbove},
        {own, {L"Media*"}, false, L"", Reach::Is},
        {own, {L"Media*", L"*"}, true, music, Reach::Is},
        {root, {L"Win*"}, true, root + L"\\Windows", Reach::Is},
    };
    for (const PatternCase& c : cases) {
        std::wstring text = c.base;
        for (const auto& level : c.levels) text += L"\\" + level;
        SCOPED_TRACE(ToUtf8(text) + (c.emptying ? " (emptying)" : ""));
        std::vector<TMask> masks;
        for (const auto& level : c.levels) masks.emplace_back(level);
        const GuardedFolders::Reached found = guards.ReachedBy(FolderIdentity::Of(c.base), masks, c.emptying);
        if (c.guard.empty()) {
            EXPECT_EQ(found.guard, nullptr) << ToUtf8(found.guard ? found.guard->folder.path : L"");
            continue;
        }
        ASSERT_NE(found.guard, nullptr);
        EXPECT_TRUE(found.guard->folder.SameAs(FolderIdentity::Of(c.guard))) << ToUtf8(found.guard->folder.path);
        EXPECT_EQ(found.how, c.how);
    }
}

// With the temporary folder set to a guarded folder (by any spelling), the Temp track lists and erases
// nothing at all; set to the user's own temporary folder, it empties that one.
TEST_F(GuardedFoldersTest, ATemporaryFolderThatIsOrHoldsAGuardedFolderIsNotEmptied) {
    WriteFileBytes(own + L"\\AppData\\Local\\Temp\\mine.tmp", "mine");
    const std::vector<std::wstring> temps = {profile.UsersFolder(), ShortPathOf(profile.UsersFolder()),
                                             other + L"\\AppData\\Local\\Temp", profile.Root(),
                                             linked ? link + L"\\AppData\\Local\\Temp" : std::wstring()};
    for (const std::wstring& temp : temps) {
        SCOPED_TRACE(ToUtf8(temp));
        ASSERT_FALSE(temp.empty()) << "Wine gave no short name or no link here";
        OverrideSpecialFolder(kTempFolder, temp);
        const Snapshot before = SnapshotFolder(profile.Root());
        TDustvane engine;
        std::vector<std::wstring> planned;
        engine.Mode = EraseMode::Plan;
        engine.OnItem = [&](const EraseItem& item) { planned.push_back(item.path); };
        engine.EraseTempFiles();
        EXPECT_THAT(planned, IsEmpty());
        engine.Mode = EraseMode::Do;
        engine.EraseTempFiles();
        EXPECT_EQ(SnapshotFolder(profile.Root()), before);
    }
    OverrideSpecialFolder(kTempFolder, own + L"\\AppData\\Local\\Temp");
    TDustvane engine;
    engine.EraseTempFiles();
    EXPECT_FALSE(FileExists(own + L"\\AppData\\Local\\Temp\\mine.tmp"));
    EXPECT_TRUE(FileExists(other + L"\\AppData\\Local\\Temp\\theirs.tmp"));
}

}  // namespace

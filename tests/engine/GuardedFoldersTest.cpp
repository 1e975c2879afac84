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

// A pattern is asked of the set alone: one level of wildcards below the Users folder can be another
// user's profile; below the user's own application data it cannot.
TEST_F(GuardedFoldersTest, APatternThatCanReachAnotherUsersProfileIsKnownWithoutAListing) {
    const GuardedFolders guards;
    const FolderIdentity users = FolderIdentity::Of(profile.UsersFolder());
    const FolderIdentity root = FolderIdentity::Of(profile.Root());
    auto reached = [&](const FolderIdentity& base, std::vector<std::wstring> levels, bool recursing) {
        std::vector<TMask> masks;
        for (const auto& level : levels) masks.emplace_back(level);
        const GuardedFolder* found = guards.OtherProfileReachedBy(base, masks, recursing);
        return found ? found->folder.path : std::wstring();
    };
    EXPECT_EQ(reached(users, {L"*", L"Documents"}, false), other);
    EXPECT_EQ(reached(users, {L"another*"}, false), other);
    EXPECT_EQ(reached(root, {L"*"}, true), other) << "recursing from above reaches into it";
    EXPECT_EQ(reached(root, {L"*"}, false), L"") << "one level above it, taking files only, does not";
    EXPECT_EQ(reached(users, {L"Someone Else*"}, false), L"");
    EXPECT_EQ(reached(FolderIdentity::Of(own + L"\\AppData"), {L"*"}, true), L"");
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

// Folders no erase may empty are known by every name that leads to them.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "common/ProfileSandbox.h"
#include "engine/GuardedFolders.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

// A temporary folder set to the profile by its short (8.3) name is the profile all the same.
TEST(GuardedFoldersTest, TheProfileIsGuardedByItsShortNameAsByItsLongOne) {
    ProfileSandbox sandbox;
    const std::wstring profile = sandbox.Root() + L"\\Profile Of A Longer Name";
    MakeFolder(profile + L"\\Below It");
    OverrideSpecialFolder(CSIDL_PROFILE, profile);
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(profile.c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || std::wstring(shortPath) == profile) GTEST_SKIP() << "no short name here";

    EXPECT_TRUE(IsGuardedFolder(profile));
    EXPECT_TRUE(IsGuardedFolder(shortPath));
    EXPECT_FALSE(IsFolderToWorkIn(shortPath));
    EXPECT_FALSE(IsGuardedFolder(profile + L"\\Below It"));
}

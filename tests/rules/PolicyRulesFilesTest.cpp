// Which community rules files are read under a policy: none when it turns them off; only winapp2.ini of
// the folder it names, by what that folder is, and not one that leads out of it.
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/PolicyValues.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "rules/CommunityRules.h"
#include "support/FolderIdentity.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using sweepora::rules::DefaultRulesFiles;

namespace {

bool SameFiles(const std::vector<std::wstring>& read, const std::vector<std::wstring>& expected) {
    if (read.size() != expected.size()) return false;
    for (size_t i = 0; i < read.size(); ++i)
        if (!FolderIdentity::Of(read[i]).SameAs(FolderIdentity::Of(expected[i]))) return false;
    return true;
}

}  // namespace

TEST(PolicyRulesFiles, APolicyTurnsTheFilesOffOrNamesTheOneFolderTheyAreReadFrom) {
    ProfileSandbox profile;
    ScratchFolder scratch;
    const std::vector<std::wstring> usual = DefaultRulesFiles();
    ASSERT_EQ(usual.size(), 2u);

    WritePolicyDword(HKEY_LOCAL_MACHINE, policy::kCommunityRules, 0);
    EXPECT_TRUE(DefaultRulesFiles().empty());
    WritePolicyDword(HKEY_LOCAL_MACHINE, policy::kCommunityRules, 1);
    EXPECT_EQ(DefaultRulesFiles(), usual);

    MakeFolder(scratch / L"Rules");
    WritePolicyText(HKEY_CURRENT_USER, policy::kCommunityRulesFolder, scratch / L"Rules\\.\\");
    EXPECT_TRUE(DefaultRulesFiles().empty()) << "the folder holds no rules file";
    WriteFileBytes(scratch / L"Rules\\winapp2.ini", "[Entry *]\n");
    EXPECT_TRUE(SameFiles(DefaultRulesFiles(), {scratch / L"Rules\\winapp2.ini"}));

    // Off wins over a folder.
    WritePolicyDword(HKEY_LOCAL_MACHINE, policy::kCommunityRules, 0);
    EXPECT_TRUE(DefaultRulesFiles().empty());
}

TEST(PolicyRulesFiles, ARulesFileThatLeadsOutOfTheNamedFolderIsNotRead) {
    ProfileSandbox profile;
    ScratchFolder scratch;
    MakeFolder(scratch / L"Rules");
    MakeFolder(scratch / L"Elsewhere");
    WriteFileBytes(scratch / L"Elsewhere\\winapp2.ini", "[Entry *]\n");
    ASSERT_TRUE(MakeHostSymlink(scratch / L"Elsewhere\\winapp2.ini", scratch / L"Rules\\winapp2.ini"));
    WritePolicyText(HKEY_LOCAL_MACHINE, policy::kCommunityRulesFolder, scratch / L"Rules");
    EXPECT_TRUE(DefaultRulesFiles().empty());

    // A folder named through a link is the folder it leads to: its own file is read.
    ASSERT_TRUE(MakeHostSymlink(scratch / L"Elsewhere", scratch / L"Via"));
    WritePolicyText(HKEY_LOCAL_MACHINE, policy::kCommunityRulesFolder, scratch / L"Via");
    EXPECT_TRUE(SameFiles(DefaultRulesFiles(), {scratch / L"Elsewhere\\winapp2.ini"}));
    RemoveHostSymlink(scratch / L"Via");
    RemoveHostSymlink(scratch / L"Rules\\winapp2.ini");
}

#include <gtest/gtest.h>
#include <shlobj.h>

#include "common/Sandbox.h"
#include "engine/FirefoxProfiles.h"
#include "ui/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

const char* const kProfileFiles[] = {"cookies.txt", "history.dat", "prefs.js", "user.js"};

class FirefoxProfilesTest : public SandboxTest {
protected:
    void SetUp() override { ui::OverrideSpecialFolder(CSIDL_APPDATA, scratch / L"AppData"); }
    void TearDown() override { ui::ClearSpecialFolderOverrides(); }

    std::wstring Base() const { return scratch / L"AppData\\Mozilla\\Firefox"; }

    // A folder with everything a profile holds, less the item named by missing.
    static void MakeProfile(const std::wstring& folder, const std::string& missing = "") {
        MakeFolder(folder);
        if (missing != "Cache") MakeFolder(folder + L"\\Cache");
        for (const char* file : kProfileFiles)
            if (missing != file) WriteFileBytes(folder + L"\\" + std::wstring(file, file + strlen(file)), "x");
    }

    void WriteCatalogue(const std::string& text) {
        MakeFolder(Base());
        WriteFileBytes(Base() + L"\\profiles.ini", text);
    }
};

TEST_F(FirefoxProfilesTest, CatalogueAndFolderScanGiveOneSortedListEachProfileOnce) {
    WriteCatalogue(
        "[General]\r\nStartWithLastProfile=1\r\n\r\n"
        "[Profile1]\r\nName=other\r\nIsRelative=1\r\nPath=Profiles/XYZ.Other\r\n\r\n"  // also found by the scan
        "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abc.default\r\nDefault=1\r\n\r\n"
        "[Profile2]\r\nName=moved\r\nIsRelative=0\r\nPath=D:/Mozilla Data/moved\r\n\r\n"
        "[Profile3]\r\nName=local\r\nPath=Profiles/nouser\r\n\r\n");  // IsRelative absent: 0, not absolute
    MakeProfile(Base() + L"\\Profiles\\abc.default");
    MakeProfile(Base() + L"\\Profiles\\xyz.other");
    MakeProfile(Base() + L"\\Profiles\\scanned");
    MakeProfile(Base() + L"\\Profiles\\nouser", "user.js");
    WriteFileBytes(Base() + L"\\Profiles\\a-file", "not a folder");

    std::vector<std::wstring> expected = {Base() + L"\\Profiles\\abc.default", Base() + L"\\Profiles\\scanned",
                                          Base() + L"\\Profiles\\XYZ.Other", L"D:/Mozilla Data/moved"};
    EXPECT_EQ(FindFirefoxProfiles(), expected);
}

TEST_F(FirefoxProfilesTest, CataloguePathsThatLeadOutOfTheBaseOrNowhereAreLeftOut) {
    WriteCatalogue(
        "[Profile0]\r\nIsRelative=1\r\nPath=../../../Windows\r\n"
        "[Profile1]\r\nIsRelative=1\r\nPath=Profiles/../../Thunderbird/Profiles/x\r\n"
        "[Profile2]\r\nIsRelative=1\r\nPath=Profiles\\..\\..\r\n"
        "[Profile3]\r\nIsRelative=1\r\nPath=Profiles/../Profiles/kept\r\n"
        "[InstallE7CF176E110C211B]\r\nDefault=Profiles/kept\r\nLocked=1\r\n"
        "[Profile4]\r\nIsRelative=0\r\nPath=\\no-drive\\profile\r\n"
        "[Profile5]\r\nIsRelative=0\r\nPath=\\\\server\\share\\profile\r\n"
        "[general]\r\nIsRelative=0\r\nPath=C:\\lower-case general is a profile\r\n");

    // Sorted without regard to case: "C:\\lower..." before the scratch folder "C:\\users\\...".
    std::vector<std::wstring> expected = {L"C:\\lower-case general is a profile",
                                          Base() + L"\\Profiles\\..\\Profiles\\kept", L"\\\\server\\share\\profile"};
    EXPECT_EQ(FindFirefoxProfiles(), expected);
}

TEST_F(FirefoxProfilesTest, NoFirefoxNoProfilesAndNoApplicationDataFolderNoProfiles) {
    EXPECT_TRUE(FindFirefoxProfiles().empty());
    MakeProfile(scratch / L"AppData\\Mozilla\\Firefox\\Profiles\\abc.default");
    ui::OverrideSpecialFolder(CSIDL_APPDATA, L"");
    EXPECT_TRUE(FindFirefoxProfiles().empty());
}

TEST_F(FirefoxProfilesTest, ScanTakesOnlyPlainFoldersHoldingAllFiveItems) {
    MakeProfile(Base() + L"\\Profiles\\complete");
    for (const char* missing : {"Cache", "cookies.txt", "history.dat", "prefs.js", "user.js"}) {
        std::wstring folder = Base() + L"\\Profiles\\without " + std::wstring(missing, missing + strlen(missing));
        MakeProfile(folder, missing);
        EXPECT_FALSE(IsFirefoxProfile(folder)) << missing;
    }
    MakeProfile(Base() + L"\\Profiles\\hidden");
    SetFileAttributesW((Base() + L"\\Profiles\\hidden").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    MakeProfile(Base() + L"\\Profiles\\cookies folder", "cookies.txt");
    MakeFolder(Base() + L"\\Profiles\\cookies folder\\cookies.txt");

    EXPECT_TRUE(IsFirefoxProfile(Base() + L"\\Profiles\\complete"));
    EXPECT_FALSE(IsFirefoxProfile(Base() + L"\\Profiles\\cookies folder"));
    EXPECT_EQ(FindFirefoxProfiles(), std::vector<std::wstring>{Base() + L"\\Profiles\\complete"});
}

}  // namespace

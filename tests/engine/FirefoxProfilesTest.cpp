/*
 * Checks which folders count as Firefox profiles, from two sources: the paths in profiles.ini and
 * the folders below Profiles. The fixture points the application data folder into a scratch
 * folder, where a test lays out its catalogue and profile folders before asking
 * FindFirefoxProfiles for the merged list. The two sources follow different rules: a scanned
 * folder must hold five items, whereas a catalogue path is accepted without user.js but refused
 * without prefs.js.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include "common/Sandbox.h"
#include "engine/FirefoxProfiles.h"
#include "support/Error.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

const char* const kProfileFiles[] = {"cookies.txt", "history.dat", "prefs.js", "user.js"};

class FirefoxProfilesTest : public SandboxTest {
protected:
    void SetUp() override { OverrideSpecialFolder(CSIDL_APPDATA, scratch / L"AppData"); }
    void TearDown() override { ClearSpecialFolderOverrides(); }

    std::wstring Base() const { return scratch / L"AppData\\Mozilla\\Firefox"; }

    // A folder with everything a profile holds, less the item named by missing.
    static void MakeProfile(const std::wstring& folder, const std::string& missing = "") {
        // The folder is made on its own first, since the next line makes nothing when Cache is the
        // item left out.
        MakeFolder(folder);
        if (missing != "Cache") MakeFolder(folder + L"\\Cache");
        for (const char* file : kProfileFiles)
            if (missing != file) WriteFileBytes(folder + L"\\" + std::wstring(file, file + strlen(file)), "x");
    }

    // An absolute catalogue path written with forward slashes.
    std::string Moved() const {
        std::string path = ToUtf8(scratch / L"Mozilla Data\\moved");
        for (auto& c : path)
            if (c == '\\') c = '/';
        return path;
    }

    void WriteCatalogue(const std::string& text) {
        MakeFolder(Base());
        WriteFileBytes(Base() + L"\\profiles.ini", text);
    }
};

// The catalogue's XYZ.Other and the scanned xyz.other are one folder, listed once in the
// catalogue's spelling. Sorting disregards case: scanned comes before XYZ.Other, though a plain
// character comparison would put X (88) before s (115).
TEST_F(FirefoxProfilesTest, CatalogueAndFolderScanGiveOneSortedListEachProfileOnce) {
    WriteCatalogue(
        "[General]\r\nStartWithLastProfile=1\r\n\r\n"
        "[Profile1]\r\nName=other\r\nIsRelative=1\r\nPath=Profiles/XYZ.Other\r\n\r\n"  // also found by the scan
        "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abc.default\r\nDefault=1\r\n\r\n"
        "[Profile2]\r\nName=moved\r\nIsRelative=0\r\nPath=" + Moved() + "\r\n\r\n"
        "[Profile3]\r\nName=local\r\nPath=Profiles/nouser\r\n\r\n");  // IsRelative absent: 0, not absolute
    MakeProfile(scratch / L"Mozilla Data\\moved");
    MakeProfile(Base() + L"\\Profiles\\abc.default");
    MakeProfile(Base() + L"\\Profiles\\xyz.other");
    MakeProfile(Base() + L"\\Profiles\\scanned");
    // Without user.js the scan passes over this folder, so it would show up in the result only if
    // the catalogue entry without IsRelative were read as a relative path.
    MakeProfile(Base() + L"\\Profiles\\nouser", "user.js");
    WriteFileBytes(Base() + L"\\Profiles\\a-file", "not a folder");

    // "C:/" sorts before "C:\\".
    std::vector<std::wstring> expected = {FromUtf8(Moved()), Base() + L"\\Profiles\\abc.default",
                                          Base() + L"\\Profiles\\scanned", Base() + L"\\Profiles\\XYZ.Other"};
    EXPECT_EQ(FindFirefoxProfiles(), expected);
}

// Profiles/../../Thunderbird climbs from Profiles to Firefox to Mozilla and so leaves the base,
// while Profiles/../Profiles/kept climbs only to the base and comes back. The accepted path keeps
// its dots in the result and only has its slashes turned. The section named general is taken too,
// so a name beginning with Profile is not required.
TEST_F(FirefoxProfilesTest, CataloguePathsThatLeadOutOfTheBaseOrNowhereAreLeftOut) {
    WriteCatalogue(
        "[Profile0]\r\nIsRelative=1\r\nPath=../../../Windows\r\n"
        "[Profile1]\r\nIsRelative=1\r\nPath=Profiles/../../Thunderbird/Profiles/x\r\n"
        "[Profile2]\r\nIsRelative=1\r\nPath=Profiles\\..\\..\r\n"
        "[Profile3]\r\nIsRelative=1\r\nPath=Profiles/../Profiles/kept\r\n"
        "[InstallE7CF176E110C211B]\r\nDefault=Profiles/kept\r\nLocked=1\r\n"
        "[Profile4]\r\nIsRelative=0\r\nPath=\\no-drive\\profile\r\n"
        "[Profile5]\r\nIsRelative=0\r\nPath=\\\\server\\share\\profile\r\n"
        "[general]\r\nIsRelative=0\r\nPath=" + ToUtf8(scratch / L"general") + "\r\n");
    MakeProfile(Base() + L"\\Profiles\\kept", "user.js");  // a profile to the catalogue, not to the scan
    MakeProfile(scratch / L"general");

    // Sorted without regard to case; the network path names no profile folder that exists.
    std::vector<std::wstring> expected = {Base() + L"\\Profiles\\..\\Profiles\\kept", scratch / L"general"};
    EXPECT_EQ(FindFirefoxProfiles(), expected);
}

TEST_F(FirefoxProfilesTest, ACataloguePathIsTakenOnlyForAnExistingProfileFolderThatIsNoGuardedFolder) {
    // Each guarded folder holds a prefs.js, and is refused all the same: the cleaners erase below a profile.
    const std::pair<int, const wchar_t*> guarded[] = {{CSIDL_PROFILE, L"Users\\alice"},
                                                      {CSIDL_WINDOWS, L"Windows"},
                                                      {CSIDL_SYSTEM, L"Windows\\system32"}};
    std::string catalogue;
    int section = 0;
    // Each path gets a section of its own, numbered from 0, and is marked absolute. The text only
    // grows here; it reaches profiles.ini in one write after the last path.
    auto add = [&](const std::wstring& path) {
        catalogue += "[Profile" + std::to_string(section++) + "]\r\nIsRelative=0\r\nPath=" + ToUtf8(path) + "\r\n";
    };
    for (const auto& [folderId, name] : guarded) {
        std::wstring folder = scratch / name;
        MakeProfile(folder);
        OverrideSpecialFolder(folderId, folder);
        add(folder);
        add(folder + L"\\.\\");  // the same folder, written otherwise
    }
    add(L"C:\\");  // a drive's root, whatever it holds
    wchar_t programFiles[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH), 0u);
    add(programFiles);
    add(scratch / L"missing");
    // Four of the five items are there, so only the absent prefs.js can cause the refusal.
    MakeProfile(scratch / L"without prefs", "prefs.js");
    add(scratch / L"without prefs");
    MakeProfile(scratch / L"real");
    add(scratch / L"real");
    WriteCatalogue(catalogue);

    EXPECT_EQ(FindFirefoxProfiles(), std::vector<std::wstring>{scratch / L"real"});
}

TEST_F(FirefoxProfilesTest, NoFirefoxNoProfilesAndNoApplicationDataFolderNoProfiles) {
    EXPECT_TRUE(FindFirefoxProfiles().empty());
    // A complete profile is in place before the override changes, so the second empty result
    // cannot come from a lack of profiles.
    MakeProfile(scratch / L"AppData\\Mozilla\\Firefox\\Profiles\\abc.default");
    OverrideSpecialFolder(CSIDL_APPDATA, L"");
    EXPECT_TRUE(FindFirefoxProfiles().empty());
}

// Each folder made in the loop lacks a different one of the five items, so none of them can turn
// out to be optional. The hidden folder is complete and is left out for its attribute alone, and a
// folder named cookies.txt does not count as the file.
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

#include <gtest/gtest.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "erase/InstalledPrograms.h"
#include "erase/RecommendedTracks.h"
#include "erase/Tracks.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

int IdOf(std::wstring_view key) { return FindTrack(key)->id; }

TrackRow RuleRow(const wchar_t* key) {
    TrackRow row;
    row.key = key;
    row.caption = key;
    return row;
}

void MakeKey(const std::wstring& key) { WriteRegString(HKEY_CURRENT_USER, key, L"x", L"x"); }

class InstalledProgramsTest : public ::testing::Test {
protected:
    ProfileSandbox profile;
    std::wstring In(int folderId, const std::wstring& relative) const { return profile.Folder(folderId) + L"\\" + relative; }
    std::wstring mpcIni = profile.Root() + L"\\mplayerc.ini";
};

// Each program is found by what its cleaners read, and only that program: the others' tracks stay not found.
TEST_F(InstalledProgramsTest, EachProgramIsFoundByItsOwnFolderOrKeyAndNoOther) {
    struct Case {
        std::wstring_view track;
        std::function<void()> install;
    };
    const std::vector<Case> cases = {
        {L"chrome.history", [&] { MakeFolder(In(CSIDL_LOCAL_APPDATA, L"Google\\Chrome\\User Data\\Default")); }},
        {L"vivaldi.cookies", [&] { MakeFolder(In(CSIDL_LOCAL_APPDATA, L"Vivaldi\\User Data\\Profile 1")); }},
        {L"opera.sessions",
         [&] {
             MakeFolder(In(CSIDL_APPDATA, L"Opera Software\\Opera Stable"));
             WriteFileBytes(In(CSIDL_APPDATA, L"Opera Software\\Opera Stable\\Preferences"), "{}");
         }},
        {L"firefox.cache",
         [&] {
             MakeFolder(In(CSIDL_APPDATA, L"Mozilla\\Firefox\\Profiles\\abc.default"));
             WriteFileBytes(In(CSIDL_APPDATA, L"Mozilla\\Firefox\\Profiles\\abc.default\\prefs.js"), "");
             WriteFileBytes(In(CSIDL_APPDATA, L"Mozilla\\Firefox\\profiles.ini"),
                            "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abc.default\r\n");
         }},
        {L"ie.cookies", [] { MakeKey(L"Software\\Microsoft\\Internet Explorer\\Main"); }},
        {L"office.word", [] { MakeKey(L"Software\\Microsoft\\Office\\16.0\\Word\\File MRU"); }},
        {L"office.project", [] { MakeKey(L"Software\\Microsoft\\Office\\15.0\\MS Project"); }},
        {L"apps.winrar", [] { MakeKey(L"Software\\WinRAR\\ArcHistory"); }},
        {L"apps.vlc", [&] { MakeFolder(In(CSIDL_APPDATA, L"vlc")); }},
        {L"apps.media-player-classic", [&] { WriteFileBytes(mpcIni, "[Settings]\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track.begin(), c.track.end()));
        const int id = IdOf(c.track);
        std::vector<bool> before;
        for (const Case& other : cases) before.push_back(InstalledPrograms(mpcIni).Found(IdOf(other.track)));
        EXPECT_FALSE(InstalledPrograms(mpcIni).Found(id));
        c.install();
        const InstalledPrograms after(mpcIni);
        EXPECT_TRUE(after.Found(id));
        for (size_t at = 0; at < cases.size(); ++at)
            if (cases[at].track != c.track) {
                EXPECT_EQ(after.Found(IdOf(cases[at].track)), before[at]);
            }
    }
}

// Firefox with its folder but without a profile, Chromium's user data folder without a profile folder, and
// a folder where a key is looked for: none of them is the program being there.
TEST_F(InstalledProgramsTest, AnEmptyShellOfAProgramIsNotFound) {
    MakeFolder(In(CSIDL_APPDATA, L"Mozilla\\Firefox\\Profiles"));
    MakeFolder(In(CSIDL_LOCAL_APPDATA, L"Google\\Chrome\\User Data\\Crashpad"));
    MakeKey(L"Software\\Microsoft\\Office\\16.0\\Common");
    const InstalledPrograms installed(mpcIni);
    for (std::wstring_view track : {L"firefox.history", L"chrome.cache", L"office.excel"})
        EXPECT_FALSE(installed.Found(IdOf(track))) << std::string(track.begin(), track.end());
}

TEST_F(InstalledProgramsTest, WindowsTracksAndRowsMadeAtStartAreAlwaysFound) {
    const int added = AddTrack(RuleRow(L"rules.x"));
    const InstalledPrograms installed(mpcIni);
    RemoveAddedTracks();
    for (std::wstring_view track : {L"windows.temp", L"windows.recycle-bin", L"windows.dns-cache"})
        EXPECT_TRUE(installed.Found(IdOf(track)));
    EXPECT_TRUE(installed.Found(added));
}

// Only Chrome is there: its cache and history are ticked, what signs the user out or loses typed data is
// not, and no track of a program that is not there is.
TEST_F(InstalledProgramsTest, TheRecommendedSelectionTakesTracesButNoSignInsOfTheProgramsFound) {
    MakeFolder(In(CSIDL_LOCAL_APPDATA, L"Google\\Chrome\\User Data\\Default"));
    const int added = AddTrack(RuleRow(L"rules.y"));
    const TrackSelection recommended = RecommendedSelection(InstalledPrograms(mpcIni));
    RemoveAddedTracks();
    for (std::wstring_view track : {L"chrome.cache", L"chrome.history", L"windows.temp", L"windows.recycle-bin",
                                    L"windows.thumbnails", L"windows.recent-documents", L"windows.jump-lists"})
        EXPECT_TRUE(recommended.Contains(IdOf(track))) << std::string(track.begin(), track.end());
    for (std::wstring_view track : {L"chrome.cookies", L"chrome.passwords", L"chrome.sessions", L"chrome.forms",
                                    L"windows.clipboard", L"ie.history", L"edge.cache", L"firefox.history",
                                    L"office.word"})
        EXPECT_FALSE(recommended.Contains(IdOf(track))) << std::string(track.begin(), track.end());
    EXPECT_FALSE(recommended.Contains(added));
}

}  // namespace

/*
 * Runs ticked erase tracks from the boxes to the disk over seeded browser profiles, then checks
 * the statuses shown and what is left in each store. Both tests go the same way: seed the
 * databases and files, hand an engine to the run's targets, click the boxes by number or by key,
 * run the erase list and read the stores back. The order counts, since the second test needs its
 * profiles in place before its engine exists, and the first needs its lock gone before it reads
 * the locked database.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include "EraseFixture.h"
#include "common/Sandbox.h"
#include "engine/BrowserSchemas.h"
#include "engine/BrowserStoreSupport.h"
#include "engine/Dustvane.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Tracks 32 to 46 reach the Chromium-family cleaners; a track whose database the browser holds is not
// "Completed." but says which browser to close.
TEST_F(EraseTest, TheChromiumTracksRunTheirCleanersAndSayWhichBrowserToClose) {
    auto profileOf = [&](const TChromiumBrowser& browser) {
        return profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\" + browser.userData + L"\\Default";
    };
    // One address and one visit to it: a later count of 0 in visits can come only from the erase,
    // and a count of 1 shows that the row was kept.
    const char* visit = "INSERT INTO urls VALUES (1, 'https://private.example/', 'Private', 1, 0, 1, 0);"
                        "INSERT INTO visits (id, url, visit_time) VALUES (1, 1, 1);";
    const std::wstring chrome = profileOf(ChromiumBrowsers()[0]) + L"\\History";
    const std::wstring edge = profileOf(ChromiumBrowsers()[1]) + L"\\History";
    const std::wstring brave = profileOf(ChromiumBrowsers()[2]) + L"\\Web Data";
    MakeDatabase(chrome, kChromiumHistorySchema, visit);
    MakeDatabase(edge, kChromiumHistorySchema, visit);
    MakeDatabase(brave, kChromiumWebDataSchema, "INSERT INTO autofill VALUES ('q', 'typed', 'typed', 1, 1, 1);");

    runs.Targets().engine = &engine;
    for (int track : {34, 39, 45}) Box(track).Click();  // Chrome History, Edge History, Brave Forms
    {
        TSqliteDatabase running(chrome);
        // In exclusive locking mode SQLite keeps the lock after COMMIT, until the connection
        // closes. The run therefore has to happen inside this block, and the rows can be read
        // again once the block has closed the connection.
        running.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
        runs.RunEraseList();
    }

    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Chrome History", L"Edge History", L"Brave Forms"}));
    EXPECT_EQ(Statuses(),
              (std::vector<std::wstring>{L"Not completed: close Google Chrome", L"Completed.", L"Completed."}));
    EXPECT_EQ(Images(), (std::vector<int>{TfrmStart::kWaitingImage, TfrmStart::kCompletedImage,
                                          TfrmStart::kCompletedImage}));
    EXPECT_EQ(Rows(chrome, "SELECT COUNT(*) FROM visits"), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(Rows(edge, "SELECT COUNT(*) FROM visits"), std::vector<std::wstring>{L"0"});
    EXPECT_EQ(Rows(brave, "SELECT COUNT(*) FROM autofill"), std::vector<std::wstring>{L"0"});
}

// The tracks of the second browser panel reach the same cleaners with their own browser; a browser whose
// track was not ticked keeps its files.
TEST_F(EraseTest, TheTracksOfTheOtherBrowsersRunTheirCleanersOnTheirOwnProfiles) {
    const std::wstring opera = profile.Folder(CSIDL_APPDATA) + L"\\Opera Software\\Opera Stable";
    MakeFolder(opera);
    WriteFileBytes(opera + L"\\Preferences", "{}");
    WriteFileBytes(opera + L"\\Current Session", "session");
    // The same file name as in the Opera profile, but no Chrome box is ticked: a cleaner that took
    // the wrong browser's folder would delete this file.
    const std::wstring chrome = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Google\\Chrome\\User Data\\Default";
    MakeFolder(chrome);
    WriteFileBytes(chrome + L"\\Current Session", "session");
    const std::wstring vivaldi = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Vivaldi\\User Data\\Default\\History";
    MakeDatabase(vivaldi, kChromiumHistorySchema, "INSERT INTO urls VALUES (1, 'https://private.example/', 'P', 1, 0, 1, 0);");
    const std::wstring waterfox = profile.Folder(CSIDL_APPDATA) + L"\\Waterfox";
    MakeFolder(waterfox + L"\\Profiles\\w.default");
    // The path is relative to the folder of profiles.ini, so it leads to Profiles\w.default, where
    // the session file is written below.
    WriteFileBytes(waterfox + L"\\profiles.ini", "[Profile0]\r\nIsRelative=1\r\nPath=Profiles/w.default\r\n");
    WriteFileBytes(waterfox + L"\\Profiles\\w.default\\prefs.js", "");
    WriteFileBytes(waterfox + L"\\Profiles\\w.default\\sessionstore.jsonlz4", "session");

    // The profile has to be complete by now; an engine created before profiles.ini was written
    // would not know of the Waterfox profile.
    TDustvane engineNow;  // takes the Firefox-family profiles when it is created
    runs.Targets().engine = &engineNow;
    for (const wchar_t* key : {L"opera.sessions", L"vivaldi.history", L"waterfox.sessions"}) Box(key).Click();
    runs.RunEraseList();

    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, L"Completed."));
    EXPECT_FALSE(FileExists(opera + L"\\Current Session"));
    EXPECT_TRUE(FileExists(chrome + L"\\Current Session"));
    EXPECT_EQ(Rows(vivaldi, "SELECT COUNT(*) FROM urls"), std::vector<std::wstring>{L"0"});
    EXPECT_FALSE(FileExists(waterfox + L"\\Profiles\\w.default\\sessionstore.jsonlz4"));
}

}  // namespace

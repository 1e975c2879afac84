// The stores of current Firefox versions, erased by the Firefox tracks beside the older files.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "BrowserSchemas.h"
#include "BrowserStoreSupport.h"
#include "common/ProfileSandbox.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Two pages with visits, one of them bookmarked; a download with its visit and annotations; a typed
// input and the sites of the pages.
const char kPlacesRows[] =
    "INSERT INTO moz_origins VALUES (1, 'https://', 'news.example', 100, 0, NULL, 0, NULL, NULL);"
    "INSERT INTO moz_origins VALUES (2, 'https://', 'clinic.example', 100, 0, NULL, 0, NULL, NULL);"
    "INSERT INTO moz_origins VALUES (3, 'https://', 'files.example', 100, 0, NULL, 0, NULL, NULL);"
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, typed, frecency, last_visit_date, guid, origin_id)"
    " VALUES (1, 'https://news.example/', 'News front page', 'elpmaxe.swen.', 3, 1, 200, 1700000000000000,"
    " 'guid-news', 1);"
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, frecency, last_visit_date, guid, origin_id)"
    " VALUES (2, 'https://clinic.example/appointment?id=4711', 'Appointment 4711', 'elpmaxe.cinilc.', 1, 100,"
    " 1700000000000001, 'guid-clinic', 2);"
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, frecency, last_visit_date, guid, origin_id)"
    " VALUES (3, 'https://files.example/tax-return.zip', 'tax-return.zip', 'elpmaxe.selif.', 0, 0,"
    " 1700000000000002, 'guid-files', 3);"
    "INSERT INTO moz_historyvisits (id, from_visit, place_id, visit_date, visit_type, session) VALUES"
    " (1, 0, 1, 1700000000000000, 2, 0), (2, 1, 1, 1700000000000003, 1, 0), (3, 0, 2, 1700000000000001, 1, 0),"
    " (4, 3, 3, 1700000000000002, 7, 0), (5, 0, 2, 1700000000000004, 1, 0);"
    "INSERT INTO moz_inputhistory VALUES (2, 'clinic appoi', 1);"
    "INSERT INTO moz_anno_attributes VALUES (1, 'downloads/destinationFileURI'), (2, 'downloads/metaData');"
    "INSERT INTO moz_annos (id, place_id, anno_attribute_id, content) VALUES"
    " (1, 3, 1, 'file:///C:/Users/alice/Downloads/tax-return.zip'), (2, 3, 2, '{\"state\":1,\"fileSize\":2048}');"
    "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES"
    " (1, 2, NULL, 0, 0, '', 'root________'), (2, 1, 1, 1, 0, 'My news', 'bookmark0001');";

class FirefoxStoresTest : public ::testing::Test, public EngineOnDemand {
protected:
    void SetUp() override {
        const std::wstring base = sandbox.Folder(CSIDL_APPDATA) + L"\\Mozilla\\Firefox";
        MakeFolder(base);
        WriteFileBytes(base + L"\\profiles.ini",
                       "[General]\r\nStartWithLastProfile=1\r\n\r\n"
                       "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/ab12cd34.default-release\r\n");
        profile = base + L"\\Profiles\\ab12cd34.default-release";
        local = sandbox.Folder(CSIDL_LOCAL_APPDATA) + L"\\Mozilla\\Firefox\\Profiles\\ab12cd34.default-release";
        MakeFolder(profile);
        MakeFolder(local);
    }

    ProfileSandbox sandbox;
    std::wstring profile, local;
};

TEST_F(FirefoxStoresTest, HistoryLeavesBookmarkedPagesWithTheirBookmarkAndNothingElse) {
    const std::wstring places = profile + L"\\places.sqlite";
    MakeDatabase(places, kFirefoxPlacesSchema, kPlacesRows, Journal::WalWithFrames);
    const auto bookmarks = Rows(places, "SELECT * FROM moz_bookmarks ORDER BY id");

    Engine().EraseFirefoxHistory();

    EXPECT_EQ(Rows(places, "SELECT * FROM moz_bookmarks ORDER BY id"), bookmarks);
    EXPECT_THAT(Rows(places, "SELECT id, url, title, visit_count, quote(last_visit_date), typed FROM moz_places"),
                ElementsAre(L"1|https://news.example/|News front page|0|NULL|0"));
    for (const char* table : {"moz_historyvisits", "moz_inputhistory", "moz_annos"})
        EXPECT_THAT(Rows(places, (std::string("SELECT * FROM ") + table).c_str()), IsEmpty()) << table;
    EXPECT_THAT(Rows(places, "SELECT host FROM moz_origins"), ElementsAre(L"news.example"));
    EXPECT_EQ(IntegrityOf(places), L"ok");
    for (const char* erased : {"clinic.example", "Appointment 4711", "clinic appoi", "tax-return"})
        EXPECT_FALSE(StoreHolds(places, erased)) << erased;
    EXPECT_EQ(Lines().back(), L"Completed.");
}

TEST_F(FirefoxStoresTest, DownloadsLoseTheirVisitsAnnotationsAndPagesOnly) {
    const std::wstring places = profile + L"\\places.sqlite";
    MakeDatabase(places, kFirefoxPlacesSchema, kPlacesRows);

    Engine().EraseFirefoxDownloads();

    EXPECT_THAT(Rows(places, "SELECT id FROM moz_places ORDER BY id"), ElementsAre(L"1", L"2"));
    EXPECT_THAT(Rows(places, "SELECT id FROM moz_historyvisits ORDER BY id"), ElementsAre(L"1", L"2", L"3", L"5"));
    EXPECT_THAT(Rows(places, "SELECT * FROM moz_annos"), IsEmpty());
    EXPECT_THAT(Rows(places, "SELECT host FROM moz_origins ORDER BY id"), ElementsAre(L"news.example", L"clinic.example"));
    EXPECT_FALSE(StoreHolds(places, "tax-return"));
    EXPECT_EQ(IntegrityOf(places), L"ok");
}

TEST_F(FirefoxStoresTest, CookiesFormsPasswordsAndCache2) {
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\cookies_firefox", L".bank.example", L"");
    const std::wstring cookies = profile + L"\\cookies.sqlite";
    MakeDatabase(cookies, kFirefoxCookiesSchema,
                 "INSERT INTO moz_cookies (id, name, value, host, path, expiry, isSecure, isHttpOnly) VALUES"
                 " (1, 'session', 'bank-session-value', '.bank.example', '/', 1800000000, 1, 1),"
                 " (2, 'session', 'other-bank-value', 'bank.example', '/', 1800000000, 1, 1),"
                 " (3, '_ga', 'tracking-value', '.tracker.example', '/', 1800000000, 0, 0);",
                 Journal::WalWithFrames);
    const auto keptCookie = Rows(cookies, "SELECT * FROM moz_cookies WHERE id = 1");
    const std::wstring forms = profile + L"\\formhistory.sqlite";
    MakeDatabase(forms, kFirefoxFormHistorySchema,
                 "INSERT INTO moz_formhistory VALUES (1, 'searchbar-history', 'private search words', 4, 1, 2, 'g1');"
                 "INSERT INTO moz_sources VALUES (1, 'https://shop.example/');"
                 "INSERT INTO moz_history_to_sources VALUES (1, 1);");
    for (const wchar_t* file : {L"logins.json", L"logins-backup.json", L"key4.db"})
        WriteFileBytes(profile + L"\\" + file, "encrypted-login-data");
    MakeFolder(local + L"\\cache2\\entries");
    WriteFileBytes(local + L"\\cache2\\entries\\0A1B2C3D", "cached page");
    WriteFileBytes(profile + L"\\prefs.js", "user_pref(\"a\", 1);");

    TDustvane& engine = Engine();
    engine.EraseFirefoxCookies();
    engine.EraseFirefoxFormHistory();
    engine.EraseFirefoxPasswords();
    engine.EraseFirefoxCache();

    EXPECT_EQ(Rows(cookies, "SELECT * FROM moz_cookies"), keptCookie);
    for (const char* erased : {"other-bank-value", "tracker.example", "tracking-value"})
        EXPECT_FALSE(StoreHolds(cookies, erased)) << erased;
    EXPECT_THAT(Rows(forms, "SELECT * FROM moz_formhistory"), IsEmpty());
    EXPECT_FALSE(StoreHolds(forms, "private search words"));
    EXPECT_FALSE(StoreHolds(forms, "shop.example"));
    for (const std::wstring& store : {cookies, forms}) EXPECT_EQ(IntegrityOf(store), L"ok");
    for (const wchar_t* file : {L"logins.json", L"logins-backup.json", L"key4.db"})
        EXPECT_FALSE(FileExists(profile + L"\\" + file)) << file;
    EXPECT_FALSE(FileExists(local + L"\\cache2\\entries\\0A1B2C3D"));
    EXPECT_TRUE(FileExists(profile + L"\\prefs.js"));
}

TEST_F(FirefoxStoresTest, PasswordsStayWhileFirefoxHoldsItsKeyStore) {
    WriteFileBytes(profile + L"\\logins.json", "encrypted-login-data");
    MakeDatabase(profile + L"\\key4.db", "CREATE TABLE metaData (id PRIMARY KEY UNIQUE ON CONFLICT REPLACE, item1, item2);",
                 "INSERT INTO metaData VALUES ('password', X'00', X'01');");
    TDustvane& engine = Engine();
    {
        TSqliteDatabase firefox(profile + L"\\key4.db");
        firefox.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
        engine.EraseFirefoxPasswords();
    }
    EXPECT_TRUE(FileExists(profile + L"\\logins.json"));
    EXPECT_TRUE(FileExists(profile + L"\\key4.db"));
    EXPECT_THAT(engine.BrowsersToClose, ElementsAre(L"Firefox"));
}

}  // namespace

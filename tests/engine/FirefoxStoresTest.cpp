// The stores of current Firefox versions, erased by the Firefox tracks beside the older files.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "BrowserSchemas.h"
#include "BrowserStoreSupport.h"
#include "common/ProfileSandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Error.h"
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

// The icons of those pages: each page's own icon, and the sites' own icons that no page links to.
const char kIconRows[] =
    "INSERT INTO moz_pages_w_icons VALUES (1, 'https://news.example/', 11),"
    " (2, 'https://clinic.example/appointment?id=4711', 12), (3, 'https://files.example/tax-return.zip', 13);"
    "INSERT INTO moz_icons (id, icon_url, fixed_icon_url_hash, width, root, data) VALUES"
    " (1, 'https://news.example/icon-32.png', 21, 32, 0, X'4E4557532D49434F4E'),"
    " (2, 'https://clinic.example/icon-32.png', 22, 32, 0, X'434C494E49432D49434F4E'),"
    " (3, 'https://clinic.example/favicon.ico', 23, 16, 1, X'434C494E49432D524F4F54'),"
    " (4, 'https://www.News.example:443/favicon.ico', 24, 16, 1, X'4E4557532D524F4F54'),"
    " (5, 'https://files.example/icon-32.png', 25, 32, 0, X'46494C45532D49434F4E');"
    "INSERT INTO moz_icons_to_pages (page_id, icon_id) VALUES (1, 1), (2, 2), (3, 5);";

// Gives each test one catalogued profile in a sandbox. The profile holds prefs.js but neither
// user.js nor a Cache folder, so it is found through profiles.ini and not by the folder scan,
// which asks for all five items. The stores are not made here: each test creates just those it
// needs, and an erase has to cope with the rest being absent.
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
        WriteFileBytes(profile + L"\\prefs.js", "user_pref(\"a\", 1);");  // what makes it a profile
    }

    ProfileSandbox sandbox;
    // The same profile has two folders of the same name: profile, in the roaming application data,
    // holds the stores, and local, in the local application data, holds cache2. SetUp fills in
    // both from the sandbox's folders.
    std::wstring profile, local;
};

// Page 1 is the target of bookmark 2 and must outlive its history: its row stays, but visit_count
// goes from 3 to 0, typed from 1 to 0 and last_visit_date to NULL. Pages 2 and 3 have no bookmark,
// so they go with their visits, annotations, typed input and origins, which leaves news.example as
// the only origin.
TEST_F(FirefoxStoresTest, HistoryLeavesBookmarkedPagesWithTheirBookmarkAndNothingElse) {
    const std::wstring places = profile + L"\\places.sqlite";
    const std::wstring favicons = profile + L"\\favicons.sqlite";
    MakeDatabase(places, kFirefoxPlacesSchema, kPlacesRows, Journal::WalWithFrames);
    MakeDatabase(favicons, kFirefoxFaviconsSchema, kIconRows, Journal::WalWithFrames);
    const auto bookmarks = Rows(places, "SELECT * FROM moz_bookmarks ORDER BY id");
    const char* allIcons = "SELECT id, icon_url, quote(data) FROM moz_icons ORDER BY id";
    const auto icons = Rows(favicons, allIcons);

    Engine().EraseFirefoxHistory(Firefox());

    EXPECT_EQ(Rows(places, "SELECT * FROM moz_bookmarks ORDER BY id"), bookmarks);
    EXPECT_THAT(Rows(places, "SELECT id, url, title, visit_count, quote(last_visit_date), typed FROM moz_places"),
                ElementsAre(L"1|https://news.example/|News front page|0|NULL|0"));
    for (const char* table : {"moz_historyvisits", "moz_inputhistory", "moz_annos"})
        EXPECT_THAT(Rows(places, (std::string("SELECT * FROM ") + table).c_str()), IsEmpty()) << table;
    EXPECT_THAT(Rows(places, "SELECT host FROM moz_origins"), ElementsAre(L"news.example"));
    EXPECT_EQ(IntegrityOf(places), L"ok");
    // An empty query result does not prove that the text is gone: SQLite can leave deleted content
    // in free pages or in the write-ahead log. Therefore the stores are searched for the text
    // itself as well.
    for (const char* erased : {"clinic.example", "Appointment 4711", "clinic appoi", "tax-return"})
        EXPECT_FALSE(StoreHolds(places, erased)) << erased;
    // The bookmarked page keeps its icon and its site's; every other icon goes.
    EXPECT_THAT(Rows(favicons, allIcons), ElementsAre(icons[0], icons[3]));
    EXPECT_THAT(Rows(favicons, "SELECT page_url FROM moz_pages_w_icons"), ElementsAre(L"https://news.example/"));
    EXPECT_EQ(IntegrityOf(favicons), L"ok");
    for (const char* erased : {"clinic.example", "CLINIC-ICON", "CLINIC-ROOT", "files.example", "FILES-ICON"})
        EXPECT_FALSE(StoreHolds(favicons, erased)) << erased;
    EXPECT_EQ(Lines().back(), L"Completed.");
}

// Which icons may go depends on the pages left in places.sqlite, so a failed edit of that file has
// to stop the edit of favicons.sqlite too. Nothing locks favicons.sqlite here: it must stay byte
// for byte the same because the erase leaves it alone, not because it could not be opened.
TEST_F(FirefoxStoresTest, IconsStayWhenPlacesCannotBeErased) {
    const std::wstring places = profile + L"\\places.sqlite";
    const std::wstring favicons = profile + L"\\favicons.sqlite";
    MakeDatabase(places, kFirefoxPlacesSchema, kPlacesRows);
    MakeDatabase(favicons, kFirefoxFaviconsSchema, kIconRows);
    const std::string before = ReadFileBytes(favicons);
    TDustvane& engine = Engine();
    {
        TSqliteDatabase firefox(places);
        // In exclusive locking mode SQLite keeps the file lock after the COMMIT, until the
        // connection closes. That plays a running Firefox for the whole erase, and the block
        // bounds the life of the connection.
        firefox.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
        engine.EraseFirefoxHistory(Firefox());
    }
    EXPECT_EQ(ReadFileBytes(favicons), before);
    EXPECT_THAT(engine.BrowsersToClose, ElementsAre(L"Firefox"));
}

TEST_F(FirefoxStoresTest, DownloadsLoseTheirVisitsAnnotationsAndPagesOnly) {
    const std::wstring places = profile + L"\\places.sqlite";
    const std::wstring favicons = profile + L"\\favicons.sqlite";
    MakeDatabase(places, kFirefoxPlacesSchema, kPlacesRows);
    MakeDatabase(favicons, kFirefoxFaviconsSchema, kIconRows);

    Engine().EraseFirefoxDownloads(Firefox());

    EXPECT_THAT(Rows(places, "SELECT id FROM moz_places ORDER BY id"), ElementsAre(L"1", L"2"));
    EXPECT_THAT(Rows(places, "SELECT id FROM moz_historyvisits ORDER BY id"), ElementsAre(L"1", L"2", L"3", L"5"));
    EXPECT_THAT(Rows(places, "SELECT * FROM moz_annos"), IsEmpty());
    EXPECT_THAT(Rows(places, "SELECT host FROM moz_origins ORDER BY id"), ElementsAre(L"news.example", L"clinic.example"));
    EXPECT_FALSE(StoreHolds(places, "tax-return"));
    EXPECT_EQ(IntegrityOf(places), L"ok");
    EXPECT_THAT(Rows(favicons, "SELECT id FROM moz_icons ORDER BY id"), ElementsAre(L"1", L"2", L"3", L"4"));
    EXPECT_FALSE(StoreHolds(favicons, "FILES-ICON"));
}

TEST_F(FirefoxStoresTest, CookiesFormsPasswordsAndCache2) {
    // The entry has to match a cookie's host exactly, leading dot included: cookie 1 of
    // .bank.example is kept, while cookie 2 of bank.example goes with the tracker's.
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\cookies_firefox", L".bank.example", L"");
    const std::wstring cookies = profile + L"\\cookies.sqlite";
    MakeDatabase(cookies, kFirefoxCookiesSchema,
                 "INSERT INTO moz_cookies (id, name, value, host, path, expiry, isSecure, isHttpOnly) VALUES"
                 " (1, 'session', 'bank-session-value', '.bank.example', '/', 1800000000, 1, 1),"
                 " (2, 'session', 'other-bank-value', 'bank.example', '/', 1800000000, 1, 1),"
                 " (3, '_ga', 'tracking-value', '.tracker.example', '/', 1800000000, 0, 0);",
                 Journal::WalWithFrames);
    // The whole row is saved before the erase, so the later comparison shows that no column of the
    // kept cookie has changed and that no other cookie is left.
    const auto keptCookie = Rows(cookies, "SELECT * FROM moz_cookies WHERE id = 1");
    // Form history leads back to sites through moz_sources, so clearing moz_formhistory alone
    // would leave shop.example behind in the file. That is why this store is searched for the site
    // as well as for the words.
    const std::wstring forms = profile + L"\\formhistory.sqlite";
    MakeDatabase(forms, kFirefoxFormHistorySchema,
                 "INSERT INTO moz_formhistory VALUES (1, 'searchbar-history', 'private search words', 4, 1, 2, 'g1');"
                 "INSERT INTO moz_sources VALUES (1, 'https://shop.example/');"
                 "INSERT INTO moz_history_to_sources VALUES (1, 1);");
    // Here key4.db is plain text rather than a database, and it has to go like the two JSON files.
    for (const wchar_t* file : {L"logins.json", L"logins-backup.json", L"key4.db"})
        WriteFileBytes(profile + L"\\" + file, "encrypted-login-data");
    // The cache is made below local, not below the folder that holds the stores, so the cache
    // erase has to get from one to the other.
    MakeFolder(local + L"\\cache2\\entries");
    WriteFileBytes(local + L"\\cache2\\entries\\0A1B2C3D", "cached page");

    TDustvane& engine = Engine();
    engine.EraseFirefoxCookies(Firefox());
    engine.EraseFirefoxFormHistory(Firefox());
    engine.EraseFirefoxPasswords(Firefox());
    engine.EraseFirefoxCache(Firefox());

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
    // prefs.js has to outlast the erases, because without it the catalogue entry no longer leads
    // to a profile.
    EXPECT_TRUE(FileExists(profile + L"\\prefs.js"));
}

// profiles.ini is written by others: a profile path naming the user's own folder leaves it as it was, stores
// and cache included.
TEST_F(FirefoxStoresTest, AProfilePathNamingTheUsersFolderIsRefused) {
    const std::wstring home = sandbox.Folder(CSIDL_PROFILE);
    // Replaces the catalogue written by SetUp, so the user's folder is the only profile named.
    WriteFileBytes(sandbox.Folder(CSIDL_APPDATA) + L"\\Mozilla\\Firefox\\profiles.ini",
                   "[Profile0]\r\nName=home\r\nIsRelative=0\r\nPath=" + ToUtf8(home) + "\r\n");
    // With prefs.js in place the folder would pass as a profile, so the refusal can rest only on
    // which folder it is.
    WriteFileBytes(home + L"\\prefs.js", "user_pref(\"a\", 1);");
    MakeDatabase(home + L"\\places.sqlite", kFirefoxPlacesSchema, kPlacesRows);
    MakeDatabase(home + L"\\favicons.sqlite", kFirefoxFaviconsSchema, kIconRows);
    MakeDatabase(home + L"\\cookies.sqlite", kFirefoxCookiesSchema,
                 "INSERT INTO moz_cookies (id, name, value, host) VALUES (1, 'n', 'v', '.site.example');");
    MakeDatabase(home + L"\\formhistory.sqlite", kFirefoxFormHistorySchema,
                 "INSERT INTO moz_formhistory VALUES (1, 'q', 'words', 1, 1, 1, 'g1');");
    WriteFileBytes(home + L"\\logins.json", "logins");
    MakeFolder(home + L"\\cache2\\entries");
    WriteFileBytes(home + L"\\cache2\\entries\\E1", "cached");
    // Taken after the last file is laid out, so a difference found later is the work of the six
    // erases below.
    const Snapshot before = SnapshotFolder(home);

    TDustvane& engine = Engine();
    engine.EraseFirefoxCookies(Firefox());
    engine.EraseFirefoxCache(Firefox());
    engine.EraseFirefoxHistory(Firefox());
    engine.EraseFirefoxFormHistory(Firefox());
    engine.EraseFirefoxPasswords(Firefox());
    engine.EraseFirefoxDownloads(Firefox());

    EXPECT_EQ(SnapshotFolder(home), before);
}

TEST_F(FirefoxStoresTest, PasswordsStayWhileFirefoxHoldsItsKeyStoreOrItsLoginsDatabase) {
    // One held file is enough to stop the whole password erase, whichever of the two it is.
    // Erasing the others could leave logins without their key or a key without its logins, so
    // logins.json, key4.db and the row in logins.db must all survive.
    for (const wchar_t* held : {L"\\key4.db", L"\\logins.db"}) {
        SCOPED_TRACE(held);
        WriteFileBytes(profile + L"\\logins.json", "encrypted-login-data");
        MakeDatabase(profile + L"\\key4.db", "CREATE TABLE metaData (id PRIMARY KEY UNIQUE ON CONFLICT REPLACE, item1, item2);",
                     "INSERT INTO metaData VALUES ('password', X'00', X'01');");
        MakeDatabase(profile + L"\\logins.db", kFirefoxLoginsDbSchema,
                     "INSERT INTO loginsL (origin, timeCreated, timePasswordChanged, passwordEnc, guid) VALUES"
                     " ('https://bank.example', 1, 1, 'enc', '{g1}');");
        TDustvane& engine = Engine();
        {
            // The lock has to be gone before the checks, because the query on logins.db below
            // could not read a file held exclusively.
            TSqliteDatabase firefox(profile + held);
            firefox.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
            engine.EraseFirefoxPasswords(Firefox());
        }
        EXPECT_TRUE(FileExists(profile + L"\\logins.json"));
        EXPECT_TRUE(FileExists(profile + L"\\key4.db"));
        EXPECT_EQ(Rows(profile + L"\\logins.db", "SELECT COUNT(*) FROM loginsL"), std::vector<std::wstring>{L"1"});
        EXPECT_THAT(engine.BrowsersToClose, ElementsAre(L"Firefox"));
        // Both databases are removed so that the next round can create its tables in new files;
        // logins.json is simply written again.
        for (const wchar_t* file : {L"\\key4.db", L"\\logins.db"}) DeleteFileW((profile + file).c_str());
    }
}

// A preview opens no database through SQLite (a write-ahead log would gain its shared-memory file) and finds
// the icons left without a page where the erase finds them: after the history edit.
TEST_F(FirefoxStoresTest, APreviewOfHistoryWritesNothingAndListsExactlyTheRowsTheEraseRemoves) {
    const std::wstring places = profile + L"\\places.sqlite";
    const std::wstring favicons = profile + L"\\favicons.sqlite";
    MakeDatabase(places, kFirefoxPlacesSchema, kPlacesRows, Journal::WalWithFrames);
    MakeDatabase(favicons, kFirefoxFaviconsSchema, kIconRows, Journal::WalWithFrames);
    const Snapshot before = SnapshotFolder(profile);
    TDustvane& engine = Engine();
    std::vector<std::wstring> items;
    engine.OnItem = [&items](const EraseItem& item) {
        items.push_back(item.path + L"|" + item.name + L"|" + std::to_wstring(item.count));
    };

    // The preview has to run first: after the erase there would be no rows left for it to list.
    engine.Mode = EraseMode::Plan;
    engine.EraseFirefoxHistory(Firefox());
    // A copy is needed, because the handler goes on filling the same vector during the erase.
    const std::vector<std::wstring> planned = items;
    EXPECT_EQ(SnapshotFolder(profile), before);

    items.clear();
    engine.Mode = EraseMode::Do;
    engine.EraseFirefoxHistory(Firefox());
    EXPECT_EQ(planned, items);
    // Of the five icons, 2, 3 and 5 go; of the three pages with icons, 2 and 3 go, and with them
    // their two links, (2, 2) and (3, 5). The superset match leaves room for the items of
    // places.sqlite.
    EXPECT_THAT(items, ::testing::IsSupersetOf({favicons + L"|moz_icons|3", favicons + L"|moz_pages_w_icons|2",
                                                favicons + L"|moz_icons_to_pages|2"}));
}

// The logins database is emptied in place rather than deleted: the row in loginsSyncMeta must
// still be there afterwards and user_version must still be 1.
TEST_F(FirefoxStoresTest, PasswordsEmptyTheLoginsDatabaseAndSessionsGoAsWholeFiles) {
    const std::wstring logins = profile + L"\\logins.db";
    MakeDatabase(logins, kFirefoxLoginsDbSchema,
                 "INSERT INTO loginsL (origin, formActionOrigin, timeCreated, timePasswordChanged, usernameEnc,"
                 " passwordEnc, guid) VALUES ('https://bank.example', 'https://bank.example', 1, 1, 'enc-user',"
                 " 'enc-secret-password', '{g1}');"
                 "INSERT INTO loginsM (origin, httpRealm, timeCreated, timePasswordChanged, passwordEnc, guid,"
                 " server_modified) VALUES ('https://mail.example', 'Mail', 1, 1, 'enc-mail-password', '{g2}', 5);"
                 "INSERT INTO loginsSyncMeta VALUES ('last_sync_time', 5);",
                 Journal::WalWithFrames);
    const wchar_t* sessions[] = {L"sessionstore.jsonlz4", L"sessionstore-backups\\recovery.jsonlz4",
                                 L"sessionstore-backups\\recovery.baklz4", L"sessionstore-backups\\previous.jsonlz4"};
    // Three of the four session files lie in this folder, which is to stay behind empty. Their
    // content is only a marker and plain text, which is enough because whole files are removed and
    // none is edited.
    MakeFolder(profile + L"\\sessionstore-backups");
    for (const wchar_t* file : sessions) WriteFileBytes(profile + L"\\" + file, "mozLz40 https://private.example/");

    TDustvane& engine = Engine();
    engine.EraseFirefoxPasswords(Firefox());
    engine.EraseFirefoxSessions(Firefox());

    EXPECT_THAT(Rows(logins, "SELECT * FROM loginsL"), IsEmpty());
    EXPECT_THAT(Rows(logins, "SELECT * FROM loginsM"), IsEmpty());
    EXPECT_THAT(Rows(logins, "SELECT key, value FROM loginsSyncMeta"), ElementsAre(L"last_sync_time|5"));
    EXPECT_EQ(Rows(logins, "PRAGMA user_version"), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(IntegrityOf(logins), L"ok");
    for (const char* erased : {"bank.example", "enc-secret-password", "mail.example", "enc-mail-password"})
        EXPECT_FALSE(StoreHolds(logins, erased)) << erased;
    for (const wchar_t* file : sessions) EXPECT_FALSE(FileExists(profile + L"\\" + file)) << file;
    EXPECT_TRUE(FolderExists(profile + L"\\sessionstore-backups"));
    EXPECT_TRUE(FileExists(profile + L"\\prefs.js"));
    EXPECT_EQ(Lines().back(), L"Completed.");
}

// LibreWolf keeps its own profiles.ini and profiles below its own folders; its cleaners erase the same
// stores there, and Firefox's leave them alone.
TEST_F(FirefoxStoresTest, LibreWolfProfilesComeFromItsOwnCatalogue) {
    const std::wstring base = sandbox.Folder(CSIDL_APPDATA) + L"\\librewolf";
    MakeFolder(base);
    WriteFileBytes(base + L"\\profiles.ini",
                   "[Profile0]\r\nName=default-default\r\nIsRelative=1\r\nPath=Profiles/wolf1234.default-default\r\n");
    const std::wstring wolf = base + L"\\Profiles\\wolf1234.default-default";
    const std::wstring wolfLocal = sandbox.Folder(CSIDL_LOCAL_APPDATA) + L"\\librewolf\\Profiles\\wolf1234.default-default";
    MakeFolder(wolf);
    WriteFileBytes(wolf + L"\\prefs.js", "user_pref(\"a\", 1);");
    MakeDatabase(wolf + L"\\places.sqlite", kFirefoxPlacesSchema, kPlacesRows);
    WriteFileBytes(wolf + L"\\sessionstore.jsonlz4", "mozLz40 session");
    MakeFolder(wolfLocal + L"\\cache2\\entries");
    WriteFileBytes(wolfLocal + L"\\cache2\\entries\\E1", "cached");
    // The key is compared as a string_view, so by its characters. The entry is looked up instead
    // of built here, so that the test works with the browser list's own folders and names.
    const TFirefoxBrowser& libreWolf = *std::find_if(FirefoxBrowsers().begin(), FirefoxBrowsers().end(),
                                                     [](const TFirefoxBrowser& b) { return b.key == std::wstring_view(L"librewolf"); });
    const Snapshot before = SnapshotFolder(base);

    TDustvane& engine = Engine();
    EXPECT_EQ(engine.ProfilesOf(libreWolf), std::vector<std::wstring>{wolf});
    // Firefox's cleaners run first, while the LibreWolf stores are still whole, so a single
    // snapshot shows whether they reached into the other browser's folder.
    engine.EraseFirefoxHistory(Firefox());
    engine.EraseFirefoxSessions(Firefox());
    EXPECT_EQ(SnapshotFolder(base), before);

    engine.EraseFirefoxHistory(libreWolf);
    engine.EraseFirefoxSessions(libreWolf);
    engine.EraseFirefoxCache(libreWolf);
    // Page 1 stays for its bookmark, as in a Firefox profile. This profile has no favicons.sqlite,
    // and the history erase has to do without it.
    EXPECT_THAT(Rows(wolf + L"\\places.sqlite", "SELECT id FROM moz_places"), ElementsAre(L"1"));
    EXPECT_FALSE(FileExists(wolf + L"\\sessionstore.jsonlz4"));
    EXPECT_FALSE(FileExists(wolfLocal + L"\\cache2\\entries\\E1"));
    EXPECT_THAT(Lines(), ::testing::Contains(L"[File] Start Deleting LibreWolf History..."));
}

}  // namespace

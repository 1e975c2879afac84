// The stores of current Firefox-family versions in each profile: cookies.sqlite, places.sqlite (history and
// downloads; bookmarked pages keep their bookmark) with favicons.sqlite, formhistory.sqlite, logins.json and
// logins.db with their key store, the session files, and the cache2 folder in the profile's local folder.
#include "engine/Dustvane.h"

#include <optional>

#include <shlobj.h>

#include "engine/FirefoxProfiles.h"
#include "engine/GuardedFolders.h"
#include "support/Paths.h"
#include "support/Sqlite.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// A profile below the browser's roaming folder keeps its cache in the same place below the local one; any
// other profile keeps it in its own folder.
std::wstring LocalProfileFolder(const TFirefoxBrowser& browser, const std::wstring& profile) {
    const std::wstring roaming = FirefoxBaseFolder(browser);
    const std::wstring local = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (!roaming.empty() && !local.empty() && profile.size() > roaming.size() &&
        profile[roaming.size()] == L'\\' && SameText(profile.substr(0, roaming.size()), roaming))
        return local + L"\\" + browser.folder + profile.substr(roaming.size());
    return profile;
}

// The downloads that places.sqlite records as page annotations.
const char kDownloadAnnos[] =
    "anno_attribute_id IN (SELECT id FROM moz_anno_attributes WHERE name LIKE 'downloads/%')";

bool HasDownloadAnnos(TSqliteDatabase& db) { return db.HasTable(L"moz_annos") && db.HasTable(L"moz_anno_attributes"); }

// A page that stays whatever its history: bookmarked, or reached through a keyword.
std::string KeptPlace(TSqliteDatabase& db) {
    std::string kept = "EXISTS (SELECT 1 FROM moz_bookmarks b WHERE b.fk = moz_places.id)";
    if (db.HasColumn(L"moz_keywords", L"place_id"))
        kept += " OR EXISTS (SELECT 1 FROM moz_keywords k WHERE k.place_id = moz_places.id)";
    return "(" + kept + ")";
}

// Rows that belonged to pages now gone, and sites no page is left of.
void DeleteOrphans(TSqliteDatabase& db) {
    if (db.HasTable(L"moz_annos")) db.Execute("DELETE FROM moz_annos WHERE place_id NOT IN (SELECT id FROM moz_places)");
    if (db.HasTable(L"moz_places_extra"))
        db.Execute("DELETE FROM moz_places_extra WHERE place_id NOT IN (SELECT id FROM moz_places)");
    if (db.HasTable(L"moz_origins") && db.HasColumn(L"moz_places", L"origin_id"))
        db.Execute("DELETE FROM moz_origins WHERE id NOT IN "
                   "(SELECT origin_id FROM moz_places WHERE origin_id IS NOT NULL)");
}

bool IsPlacesDatabase(TSqliteDatabase& db) {
    return db.HasTable(L"moz_places") && db.HasTable(L"moz_historyvisits") && db.HasTable(L"moz_bookmarks");
}

// The site of an address as Firefox ties a site's own icon to it: the host without a port or a leading
// "www." (compared without regard to case).
std::wstring SiteOf(const std::wstring& url) {
    size_t start = url.find(L"://");
    start = start == std::wstring::npos ? 0 : start + 3;
    std::wstring host = url.substr(start, url.find_first_of(L"/?#", start) - start);
    host = host.substr(host.rfind(L'@') == std::wstring::npos ? 0 : host.rfind(L'@') + 1);
    host = host.substr(0, host.find(L':'));
    return SameText(std::wstring_view(host).substr(0, 4), L"www.") ? host.substr(4) : host;
}

// The addresses of the pages places.sqlite holds, read inside the edit that erased the others: in the
// erase from the database itself, in a preview from its copy in memory, so both find the same orphan icons.
std::vector<std::wstring> LeftPages(TSqliteDatabase& db) {
    std::vector<std::wstring> urls;
    TSqliteStatement pages = db.Prepare("SELECT url FROM moz_places WHERE url IS NOT NULL");
    while (pages.Step()) urls.push_back(pages.Text(0));
    return urls;
}

}  // namespace

void TDustvane::EraseFirefoxCookieStore(const TFirefoxBrowser& browser, const std::wstring& profile,
                                        const TKeepList& keep) {
    EditBrowserDatabase(profile + L"\\cookies.sqlite", browser.name, [&](TSqliteDatabase& db) {
        if (db.HasTable(L"moz_cookies")) DeleteUnkeptCookies(db, "moz_cookies", "host", keep);
    });
}

void TDustvane::EraseFirefoxCache2(const TFirefoxBrowser& browser, const std::wstring& profile) {
    const std::wstring local = LocalProfileFolder(browser, profile);
    if (Guards().FolderToWorkIn(local)) EraseFilesBelow(local + L"\\cache2");
}

void TDustvane::EraseFirefoxPlacesHistory(const TFirefoxBrowser& browser, const std::wstring& profile) {
    std::optional<std::vector<std::wstring>> left;
    EditBrowserDatabase(profile + L"\\places.sqlite", browser.name, [&](TSqliteDatabase& db) {
        if (!IsPlacesDatabase(db)) return;
        db.DeleteAllRows({L"moz_historyvisits", L"moz_historyvisits_extra", L"moz_inputhistory",
                          L"moz_places_metadata", L"moz_places_metadata_search_queries", L"moz_previews_tombstones"});
        if (HasDownloadAnnos(db)) db.Execute((std::string("DELETE FROM moz_annos WHERE ") + kDownloadAnnos).c_str());
        db.Execute(("DELETE FROM moz_places WHERE NOT " + KeptPlace(db)).c_str());
        // A bookmarked page keeps its address and title for the bookmark and loses what its visits left.
        db.Execute("UPDATE moz_places SET visit_count = 0, last_visit_date = NULL, typed = 0");
        DeleteOrphans(db);
        left = LeftPages(db);
    });
    if (left) EraseFirefoxOrphanIcons(browser, profile, *left);
}

void TDustvane::EraseFirefoxPlacesDownloads(const TFirefoxBrowser& browser, const std::wstring& profile) {
    std::optional<std::vector<std::wstring>> left;
    EditBrowserDatabase(profile + L"\\places.sqlite", browser.name, [&](TSqliteDatabase& db) {
        if (!IsPlacesDatabase(db)) return;
        const bool annos = HasDownloadAnnos(db);
        // The pages of downloads: their download visits (transition 7) and download annotations go; a page
        // with nothing else left goes with them, unless it is kept.
        db.Execute("CREATE TEMP TABLE downloaded (place_id INTEGER PRIMARY KEY);"
                   "INSERT OR IGNORE INTO downloaded SELECT place_id FROM moz_historyvisits WHERE visit_type = 7;");
        if (annos) {
            db.Execute((std::string("INSERT OR IGNORE INTO downloaded SELECT place_id FROM moz_annos WHERE ") +
                        kDownloadAnnos + "; DELETE FROM moz_annos WHERE " + kDownloadAnnos)
                           .c_str());
        }
        db.Execute("DELETE FROM moz_historyvisits WHERE visit_type = 7;"
                   "UPDATE moz_places SET last_visit_date = (SELECT MAX(visit_date) FROM moz_historyvisits v "
                   "WHERE v.place_id = moz_places.id) WHERE id IN (SELECT place_id FROM downloaded);");
        db.Execute(("DELETE FROM moz_places WHERE id IN (SELECT place_id FROM downloaded) AND NOT EXISTS "
                    "(SELECT 1 FROM moz_historyvisits v WHERE v.place_id = moz_places.id) AND NOT " +
                    KeptPlace(db))
                       .c_str());
        DeleteOrphans(db);
        db.Execute("DROP TABLE downloaded");
        left = LeftPages(db);
    });
    if (left) EraseFirefoxOrphanIcons(browser, profile, *left);
    // The download list of Firefox 3 to 25.
    EditBrowserDatabase(profile + L"\\downloads.sqlite", browser.name,
                        [](TSqliteDatabase& db) { db.DeleteAllRows({L"moz_downloads"}); });
}

// An icon shows which pages were seen: the icons of erased pages go with them. Icons of the pages still
// there (bookmarked ones, after a history erase) stay, and so does a site's own icon while a page of that
// site is left. Without an erased places.sqlite nothing says which icons are orphans, so none goes.
void TDustvane::EraseFirefoxOrphanIcons(const TFirefoxBrowser& browser, const std::wstring& profile,
                                        const std::vector<std::wstring>& leftPages) {
    SortedTextList leftSites;
    for (const std::wstring& url : leftPages) leftSites.insert(SiteOf(url));
    EditBrowserDatabase(profile + L"\\favicons.sqlite", browser.name, [&](TSqliteDatabase& db) {
        if (!db.HasTable(L"moz_icons") || !db.HasTable(L"moz_pages_w_icons") || !db.HasTable(L"moz_icons_to_pages"))
            return;
        db.CreateTempUrlTable("left_pages", leftPages);
        db.Execute("DELETE FROM moz_pages_w_icons WHERE page_url NOT IN (SELECT url FROM left_pages);"
                   "DELETE FROM moz_icons_to_pages WHERE page_id NOT IN (SELECT id FROM moz_pages_w_icons);"
                   "DELETE FROM moz_icons WHERE root = 0 AND id NOT IN (SELECT icon_id FROM moz_icons_to_pages);"
                   "DROP TABLE left_pages;");
        // A site's own icon ("/favicon.ico") belongs to its site rather than to a page.
        std::vector<int64_t> orphans;
        TSqliteStatement roots = db.Prepare(
            "SELECT id, icon_url FROM moz_icons WHERE root <> 0 AND id NOT IN (SELECT icon_id FROM moz_icons_to_pages)");
        while (roots.Step())
            if (!leftSites.count(SiteOf(roots.Text(1)))) orphans.push_back(roots.Integer(0));
        TSqliteStatement remove = db.Prepare("DELETE FROM moz_icons WHERE id = ?1");
        for (int64_t id : orphans) {
            remove.Bind(1, id);
            remove.Step();
            remove.Reset();
        }
    });
}

void TDustvane::EraseFirefoxFormStore(const TFirefoxBrowser& browser, const std::wstring& profile) {
    EditBrowserDatabase(profile + L"\\formhistory.sqlite", browser.name, [](TSqliteDatabase& db) {
        db.DeleteAllRows({L"moz_formhistory", L"moz_deleted_formhistory", L"moz_history_to_sources", L"moz_sources"});
    });
}

void TDustvane::EraseFirefoxLoginStore(const TFirefoxBrowser& browser, const std::wstring& profile) {
    // The logins, their backup and the key store that decrypts them go together: while the browser holds its
    // key store or its logins database it would write the logins back, so then nothing of them is touched.
    const wchar_t* keyStores[] = {L"\\key4.db", L"\\key3.db", L"\\signons.sqlite"};
    const std::wstring loginsDb = profile + L"\\logins.db";
    std::vector<std::wstring> held(std::begin(keyStores), std::end(keyStores));
    for (std::wstring& store : held) store.insert(0, profile);
    held.push_back(loginsDb);
    for (const std::wstring& path : held) {
        for (const wchar_t* suffix : {L"", L"-wal", L"-journal"}) {
            if (IsHeldByAnotherProgram(path + suffix)) {
                LeaveHeldStore(path, browser.name);
                return;
            }
        }
    }
    // Current versions keep the logins in a database: its rows go, the file stays for the browser. The
    // sync bookkeeping stays, as it does in the Chromium family's login store.
    EditBrowserDatabase(loginsDb, browser.name,
                        [](TSqliteDatabase& db) { db.DeleteAllRows({L"loginsL", L"loginsM"}); });
    for (const wchar_t* file : {L"\\logins.json", L"\\logins-backup.json"}) EraseBrowserFile(profile + file, browser.name);
    for (const wchar_t* store : keyStores)
        for (const wchar_t* suffix : {L"", L"-wal", L"-shm", L"-journal"})
            EraseBrowserFile(profile + store + suffix, browser.name);
}

void TDustvane::EraseFirefoxSessionFiles(const TFirefoxBrowser& browser, const std::wstring& profile) {
    EraseBrowserFile(profile + L"\\sessionstore.jsonlz4", browser.name);
    // The backups folder holds only the browser's own session copies (recovery, previous, upgrade).
    EraseBrowserFilesIn(profile + L"\\sessionstore-backups", L"*", browser.name);
}

}  // namespace sweepora

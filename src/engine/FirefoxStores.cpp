// The stores of current Firefox versions in each profile: cookies.sqlite, places.sqlite (history and
// downloads; bookmarked pages keep their bookmark), formhistory.sqlite, logins.json with its key store, and
// the cache2 folder in the profile's local folder.
#include "engine/Dustvane.h"

#include <shlobj.h>

#include "engine/FirefoxProfiles.h"
#include "engine/FolderChecks.h"
#include "support/Paths.h"
#include "support/Sqlite.h"
#include "support/TextCase.h"
#include "ui/SpecialFolders.h"

namespace sweepora {

namespace {

const wchar_t kFirefox[] = L"Firefox";

// A profile below the roaming Firefox folder keeps its cache in the same place below the local one; any
// other profile keeps it in its own folder.
std::wstring LocalProfileFolder(const std::wstring& profile) {
    const std::wstring roaming = FirefoxBaseFolder();
    const std::wstring local = ui::SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (!roaming.empty() && !local.empty() && profile.size() > roaming.size() &&
        profile[roaming.size()] == L'\\' && SameText(profile.substr(0, roaming.size()), roaming))
        return local + L"\\Mozilla\\Firefox" + profile.substr(roaming.size());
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

}  // namespace

void TDustvane::EraseFirefoxCookieStore(const std::wstring& profile, const TKeepList& keep) {
    if (!IsFolderToClean(profile)) return;
    EditBrowserDatabase(profile + L"\\cookies.sqlite", kFirefox, [&](TSqliteDatabase& db) {
        if (db.HasTable(L"moz_cookies")) DeleteUnkeptCookies(db, "moz_cookies", "host", keep);
    });
}

void TDustvane::EraseFirefoxCache2(const std::wstring& profile) {
    const std::wstring local = LocalProfileFolder(profile);
    if (IsFolderToClean(local)) EraseFilesBelow(local + L"\\cache2");
}

void TDustvane::EraseFirefoxPlacesHistory(const std::wstring& profile) {
    if (!IsFolderToClean(profile)) return;
    EditBrowserDatabase(profile + L"\\places.sqlite", kFirefox, [](TSqliteDatabase& db) {
        if (!IsPlacesDatabase(db)) return;
        db.DeleteAllRows({L"moz_historyvisits", L"moz_historyvisits_extra", L"moz_inputhistory",
                          L"moz_places_metadata", L"moz_places_metadata_search_queries", L"moz_previews_tombstones"});
        if (HasDownloadAnnos(db)) db.Execute((std::string("DELETE FROM moz_annos WHERE ") + kDownloadAnnos).c_str());
        db.Execute(("DELETE FROM moz_places WHERE NOT " + KeptPlace(db)).c_str());
        // A bookmarked page keeps its address and title for the bookmark and loses what its visits left.
        db.Execute("UPDATE moz_places SET visit_count = 0, last_visit_date = NULL, typed = 0");
        DeleteOrphans(db);
    });
}

void TDustvane::EraseFirefoxPlacesDownloads(const std::wstring& profile) {
    if (!IsFolderToClean(profile)) return;
    EditBrowserDatabase(profile + L"\\places.sqlite", kFirefox, [](TSqliteDatabase& db) {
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
    });
    // The download list of Firefox 3 to 25.
    EditBrowserDatabase(profile + L"\\downloads.sqlite", kFirefox,
                        [](TSqliteDatabase& db) { db.DeleteAllRows({L"moz_downloads"}); });
}

void TDustvane::EraseFirefoxFormStore(const std::wstring& profile) {
    if (!IsFolderToClean(profile)) return;
    EditBrowserDatabase(profile + L"\\formhistory.sqlite", kFirefox, [](TSqliteDatabase& db) {
        db.DeleteAllRows({L"moz_formhistory", L"moz_deleted_formhistory", L"moz_history_to_sources", L"moz_sources"});
    });
}

void TDustvane::EraseFirefoxLoginStore(const std::wstring& profile) {
    if (!IsFolderToClean(profile)) return;
    // The logins, their backup and the key store that decrypts them go together: while Firefox holds its
    // key store it would write the logins back, so then nothing of them is touched.
    const wchar_t* keyStores[] = {L"\\key4.db", L"\\key3.db", L"\\signons.sqlite"};
    for (const wchar_t* store : keyStores) {
        const std::wstring path = profile + store;
        for (const wchar_t* suffix : {L"", L"-wal", L"-journal"}) {
            if (IsHeldByAnotherProgram(path + suffix)) {
                LeaveHeldStore(path, kFirefox);
                return;
            }
        }
    }
    for (const wchar_t* file : {L"\\logins.json", L"\\logins-backup.json"}) EraseBrowserFile(profile + file, kFirefox);
    for (const wchar_t* store : keyStores)
        for (const wchar_t* suffix : {L"", L"-wal", L"-shm", L"-journal"})
            EraseBrowserFile(profile + store + suffix, kFirefox);
}

}  // namespace sweepora

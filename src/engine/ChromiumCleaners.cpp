// The cleaners of the Chromium family: cookies (with the keep list "cookies_chromium"), caches, history
// with the icons and URL metrics of the visited pages, autocomplete entries, saved logins and sessions of
// every profile.
#include "engine/Dustvane.h"

#include <optional>

#include "support/FileContents.h"
#include "support/Paths.h"
#include "support/Sqlite.h"

namespace sweepora {

namespace {

std::wstring StartLine(const TChromiumBrowser& browser, const wchar_t* what) {
    return L"[File] Start Deleting " + std::wstring(browser.name) + L" " + what + L"...";
}

// "Bookmarks" is JSON written by the browser; a bigger file is not one of its.
constexpr uint64_t kBookmarksLimit = 64u << 20;

// The addresses the profile's bookmarks hold: none without a "Bookmarks" file, nothing at all when the file
// cannot be read or is not JSON (then nobody can say which icons belong to bookmarked pages).
std::optional<std::vector<std::wstring>> BookmarkedPages(const std::wstring& profile) {
    const std::wstring file = profile + L"\\Bookmarks";
    std::vector<std::wstring> urls;
    if (!IsExistingFile(file)) return urls;
    try {
        if (IsLink(file) || static_cast<uint64_t>(TDustvane::FileEntrySize(file)) > kBookmarksLimit) return std::nullopt;
        const std::string json = ReadWholeFile(file);
        TSqliteDatabase memory;
        TSqliteStatement valid = memory.Prepare("SELECT json_valid(?1)");
        valid.BindUtf8(1, json);
        if (!valid.Step() || valid.Integer(0) != 1) return std::nullopt;
        TSqliteStatement found = memory.Prepare("SELECT value FROM json_tree(?1) WHERE key = 'url' AND type = 'text'");
        found.BindUtf8(1, json);
        while (found.Step()) urls.push_back(found.Text(0));
        return urls;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The icons of the visited pages: a page's mapping goes unless the page is bookmarked, then every icon no
// page maps to any more, and its pictures.
void DeleteUnbookmarkedIcons(TSqliteDatabase& db, const std::vector<std::wstring>& bookmarked) {
    if (!db.HasTable(L"icon_mapping") || !db.HasTable(L"favicons") || !db.HasTable(L"favicon_bitmaps")) return;
    db.CreateTempUrlTable("bookmarked", bookmarked);
    db.Execute("DELETE FROM icon_mapping WHERE page_url IS NULL OR page_url NOT IN (SELECT url FROM bookmarked);"
               "DELETE FROM favicons WHERE id NOT IN (SELECT icon_id FROM icon_mapping WHERE icon_id IS NOT NULL);"
               "DELETE FROM favicon_bitmaps WHERE icon_id NOT IN (SELECT id FROM favicons);"
               "DROP TABLE bookmarked;");
}

}  // namespace

void TDustvane::EraseChromiumCookies(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Cookies"));
    if (const std::optional<TKeepList> keep = LoadKeepList(L"cookies_chromium")) {
        for (const std::wstring& profile : FindChromiumProfiles(browser, Guards())) {
            // Current versions keep the cookies in "Network"; older ones beside the profile's other files.
            for (const wchar_t* file : {L"\\Network\\Cookies", L"\\Cookies"}) {
                EditBrowserDatabase(profile + file, browser.name, [&](TSqliteDatabase& db) {
                    if (db.HasTable(L"cookies")) DeleteUnkeptCookies(db, "cookies", "host_key", *keep);
                });
            }
        }
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumCache(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Cache"));
    for (const std::wstring& profile : FindChromiumProfiles(browser, Guards())) {
        for (const std::wstring& place : {profile, ChromiumLocalProfileFolder(browser, profile, Guards())}) {
            if (place.empty()) continue;
            for (const wchar_t* folder : {L"\\Cache", L"\\Code Cache", L"\\GPUCache"}) EraseFilesBelow(place + folder);
        }
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumHistory(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"History"));
    for (const std::wstring& profile : FindChromiumProfiles(browser, Guards())) {
        EditBrowserDatabase(profile + L"\\History", browser.name, [](TSqliteDatabase& db) {
            db.DeleteAllRows({L"visits", L"visit_source", L"urls", L"keyword_search_terms", L"segments",
                               L"segment_usage", L"downloads", L"downloads_url_chains", L"downloads_slices",
                               L"content_annotations", L"context_annotations", L"clusters", L"clusters_and_visits",
                               L"cluster_keywords", L"cluster_visit_duplicates", L"visited_links"});
        });
        // Whole files the browser rebuilds: the visited-link table, the most visited sites and the address
        // bar's shortcuts. A journal goes with its database, and stays while the browser holds that.
        EraseBrowserFile(profile + L"\\Visited Links", browser.name);
        for (const wchar_t* file : {L"\\Top Sites", L"\\Shortcuts"}) {
            const std::wstring path = profile + file;
            if (IsHeldByAnotherProgram(path)) {
                LeaveHeldStore(path, browser.name);
                continue;
            }
            EraseBrowserFile(path, browser.name);
            EraseBrowserFile(path + L"-journal", browser.name);
        }
        // The icons of the erased pages; those of bookmarked pages stay.
        if (std::optional<std::vector<std::wstring>> bookmarked = BookmarkedPages(profile)) {
            EditBrowserDatabase(profile + L"\\Favicons", browser.name,
                                [&](TSqliteDatabase& db) { DeleteUnbookmarkedIcons(db, *bookmarked); });
        }
    }
    // The metrics of visited pages, kept beside the profiles for all of them.
    const std::wstring userData = ChromiumUserDataFolder(browser);
    const std::wstring metrics = userData + L"\\segmentation_platform";
    if (!userData.empty() && IsFullPath(userData) && !IsLink(userData) && !IsLink(metrics)) {
        EditBrowserDatabase(metrics + L"\\ukm_db", browser.name,
                            [](TSqliteDatabase& db) { db.DeleteAllRows({L"metrics", L"urls"}); });
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumForms(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Forms"));
    for (const std::wstring& profile : FindChromiumProfiles(browser, Guards()))
        EditBrowserDatabase(profile + L"\\Web Data", browser.name,
                            [](TSqliteDatabase& db) { db.DeleteAllRows({L"autofill", L"autofill_dates"}); });
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumPasswords(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Passwords"));
    for (const std::wstring& profile : FindChromiumProfiles(browser, Guards())) {
        for (const wchar_t* file : {L"\\Login Data", L"\\Login Data For Account"}) {
            EditBrowserDatabase(profile + file, browser.name, [](TSqliteDatabase& db) {
                db.DeleteAllRows({L"logins", L"insecure_credentials", L"password_notes", L"stats",
                                   L"compromised_credentials", L"breached"});
            });
        }
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumSessions(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Sessions"));
    for (const std::wstring& profile : FindChromiumProfiles(browser, Guards())) {
        EraseBrowserFilesIn(profile + L"\\Sessions", L"Session_*;Tabs_*", browser.name);
        // Where older versions kept the open tabs and the last session's.
        for (const wchar_t* file : {L"\\Current Session", L"\\Current Tabs", L"\\Last Session", L"\\Last Tabs"})
            EraseBrowserFile(profile + file, browser.name);
    }
    WriteLog(L"Completed.");
}

}  // namespace sweepora

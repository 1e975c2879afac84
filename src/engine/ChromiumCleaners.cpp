// The cleaners of Chrome, Edge and Brave: cookies (with the keep list "cookies_chromium"), caches,
// history, autocomplete entries and saved logins of every profile.
#include "engine/Dustvane.h"

#include "support/Sqlite.h"

namespace sweepora {

namespace {

std::wstring StartLine(const TChromiumBrowser& browser, const wchar_t* what) {
    return L"[File] Start Deleting " + std::wstring(browser.name) + L" " + what + L"...";
}

}  // namespace

void TDustvane::EraseChromiumCookies(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Cookies"));
    const TKeepList keep = LoadKeepList(L"cookies_chromium");
    for (const std::wstring& profile : FindChromiumProfiles(browser)) {
        // Current versions keep the cookies in "Network"; older ones beside the profile's other files.
        for (const wchar_t* file : {L"\\Network\\Cookies", L"\\Cookies"}) {
            EditBrowserDatabase(profile + file, browser.name, [&](TSqliteDatabase& db) {
                if (db.HasTable(L"cookies")) DeleteUnkeptCookies(db, "cookies", "host_key", keep);
            });
        }
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumCache(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Cache"));
    for (const std::wstring& profile : FindChromiumProfiles(browser))
        for (const wchar_t* folder : {L"\\Cache", L"\\Code Cache", L"\\GPUCache"}) EraseFilesBelow(profile + folder);
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumHistory(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"History"));
    for (const std::wstring& profile : FindChromiumProfiles(browser)) {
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
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumForms(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Forms"));
    for (const std::wstring& profile : FindChromiumProfiles(browser))
        EditBrowserDatabase(profile + L"\\Web Data", browser.name,
                            [](TSqliteDatabase& db) { db.DeleteAllRows({L"autofill", L"autofill_dates"}); });
    WriteLog(L"Completed.");
}

void TDustvane::EraseChromiumPasswords(const TChromiumBrowser& browser) {
    WriteLog(StartLine(browser, L"Passwords"));
    for (const std::wstring& profile : FindChromiumProfiles(browser)) {
        for (const wchar_t* file : {L"\\Login Data", L"\\Login Data For Account"}) {
            EditBrowserDatabase(profile + file, browser.name, [](TSqliteDatabase& db) {
                db.DeleteAllRows({L"logins", L"insecure_credentials", L"password_notes", L"stats",
                                   L"compromised_credentials", L"breached"});
            });
        }
    }
    WriteLog(L"Completed.");
}

}  // namespace sweepora

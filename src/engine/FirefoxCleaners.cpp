#include "engine/Dustvane.h"
#include "engine/FirefoxCookieFile.h"
#include "engine/FirefoxProfiles.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/WorkProgress.h"

namespace sweepora {

// The sweepora:: prefix is needed: inside the class the member of the same name hides the free
// function.
std::vector<std::wstring> TDustvane::FindFirefoxProfiles() { return sweepora::FindFirefoxProfiles(Firefox()); }

std::map<std::wstring, std::vector<std::wstring>> TDustvane::FindFirefoxFamilyProfiles() {
    std::map<std::wstring, std::vector<std::wstring>> profiles;
    const GuardedFolders guards;
    for (const TFirefoxBrowser& browser : FirefoxBrowsers())
        profiles[browser.key] = sweepora::FindFirefoxProfiles(browser, guards);
    return profiles;
}

const std::vector<std::wstring>& TDustvane::ProfilesOf(const TFirefoxBrowser& browser) const {
    // Static, because a reference to it is returned and must outlive the call.
    static const std::vector<std::wstring> none;
    auto found = firefoxProfiles_.find(browser.key);
    return found == firefoxProfiles_.end() ? none : found->second;
}

bool TDustvane::IsFirefoxProfile(const std::wstring& folder) { return sweepora::IsFirefoxProfile(folder); }

namespace {

std::wstring StartLine(const TFirefoxBrowser& browser, const wchar_t* what) {
    return L"[File] Start Deleting " + std::wstring(browser.name) + L" " + what;
}

}  // namespace

void TDustvane::EraseFirefoxCookies(const TFirefoxBrowser& browser) {
    WriteLog(StartLine(browser, L"Cookies..."));
    const std::optional<TKeepList> keep = LoadKeepList(L"cookies_firefox");
    // Without a keep list nothing is erased, since no cookie could be told to stay. A list that
    // loads but is empty is another case: it drops every cookie.
    if (!keep) {
        WriteLog(L"Completed.");
        return;
    }
    for (const std::wstring& profile : ProfilesOf(browser)) {
        const std::wstring path = profile + L"\\cookies.txt";
        if (!IsExistingFile(path)) continue;
        // A read or write error ends the operation; the file is then as it was (or, when only its old
        // contents could not be overwritten, already filtered).
        TCookieFileFilter filtered = FilterCookieFile(
            ReadWholeFile(path), [&](const std::string& domain) { return keep->count(FromAnsi(domain)) > 0; });
        // A plan filters too, so that it reports the same count, but leaves the file alone. The
        // log lines come after the replacement, so no domain is logged as deleted before the new
        // text is in place.
        if (!Planning()) {
            ReplaceFileContents(path, filtered.Text);
            for (const std::string& domain : filtered.DroppedDomains) WriteLog(L"Deleted: " + FromAnsi(domain));
        }
        // The count is of lines, not of different domains: one dropped cookie of a.com and two of
        // b.com give 3.
        if (!filtered.DroppedDomains.empty())
            ReportItem(MakeEraseItem(EraseItemKind::CookieLines, path, {}, 0,
                                     static_cast<int64_t>(filtered.DroppedDomains.size())));
    }
    // A separate pass: an error in any cookies.txt above ends the operation before a store is
    // touched.
    for (const std::wstring& profile : ProfilesOf(browser)) EraseFirefoxCookieStore(browser, profile, *keep);
    WriteLog(L"Completed.");
}

void TDustvane::EraseFirefoxCache(const TFirefoxBrowser& browser) {
    WriteLog(StartLine(browser, L"Cache..."));
    for (const std::wstring& profile : ProfilesOf(browser)) {
        if (!IsExistingFolder(profile)) continue;
        TFileFinder finder;
        finder.RootPath = profile + L"\\Cache";
        finder.ListFolders = false;
        ReportUnusableEntriesOf(finder);
        for (const TFoundItem& file : finder.FindAll()) {
            ReportWorkProgress();
            EraseFile(file.Path);
        }
    }
    for (const std::wstring& profile : ProfilesOf(browser)) EraseFirefoxCache2(browser, profile);
    WriteLog(L"Completed.");
}

void TDustvane::EraseFirefoxProfileFile(const TFirefoxBrowser& browser, const wchar_t* what, const wchar_t* fileName,
                                        FirefoxStoreStep store) {
    WriteLog(StartLine(browser, what));
    // The store step runs for every profile, even where the file is missing or its erase threw. It
    // stands outside the try, so its own exceptions do end the loop.
    for (const std::wstring& profile : ProfilesOf(browser)) {
        const std::wstring path = profile + L"\\" + fileName;
        if (IsExistingFile(path)) {
            try {
                EraseFile(path);
            } catch (const std::exception&) {
                // One file that cannot be erased does not stop the others.
            }
        }
        (this->*store)(browser, profile);
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseFirefoxHistory(const TFirefoxBrowser& browser) {
    EraseFirefoxProfileFile(browser, L"History...", L"history.dat", &TDustvane::EraseFirefoxPlacesHistory);
}

void TDustvane::EraseFirefoxFormHistory(const TFirefoxBrowser& browser) {
    EraseFirefoxProfileFile(browser, L"Forms ...", L"formhistory.dat", &TDustvane::EraseFirefoxFormStore);
}

void TDustvane::EraseFirefoxPasswords(const TFirefoxBrowser& browser) {
    EraseFirefoxProfileFile(browser, L"Passwords...", L"signons.txt", &TDustvane::EraseFirefoxLoginStore);
}

void TDustvane::EraseFirefoxDownloads(const TFirefoxBrowser& browser) {
    EraseFirefoxProfileFile(browser, L"Download History...", L"downloads.rdf", &TDustvane::EraseFirefoxPlacesDownloads);
}

void TDustvane::EraseFirefoxSessions(const TFirefoxBrowser& browser) {
    WriteLog(StartLine(browser, L"Sessions..."));
    for (const std::wstring& profile : ProfilesOf(browser)) EraseFirefoxSessionFiles(browser, profile);
    WriteLog(L"Completed.");
}

}  // namespace sweepora

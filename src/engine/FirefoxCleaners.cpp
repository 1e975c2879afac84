#include "engine/Dustvane.h"
#include "engine/FirefoxCookieFile.h"
#include "engine/FirefoxProfiles.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "ui/ProcessMessages.h"

namespace sweepora {

std::vector<std::wstring> TDustvane::FindFirefoxProfiles() { return sweepora::FindFirefoxProfiles(); }

bool TDustvane::IsFirefoxProfile(const std::wstring& folder) { return sweepora::IsFirefoxProfile(folder); }

void TDustvane::EraseFirefoxCookies() {
    WriteLog(L"[File] Start Deleting Firefox Cookies...");
    const TKeepList keep = LoadKeepList(L"cookies_firefox");
    for (const std::wstring& profile : firefoxProfiles_) {
        const std::wstring path = profile + L"\\cookies.txt";
        if (!IsExistingFile(path)) continue;
        // A read or write error ends the operation; the file is then as it was.
        TCookieFileFilter filtered = FilterCookieFile(
            ReadWholeFile(path), [&](const std::string& domain) { return keep.count(FromAnsi(domain)) > 0; });
        if (!Planning()) {
            ReplaceFileContents(path, filtered.Text);
            for (const std::string& domain : filtered.DroppedDomains) WriteLog(L"Deleted: " + FromAnsi(domain));
        }
        if (!filtered.DroppedDomains.empty())
            ReportItem(MakeEraseItem(EraseItemKind::CookieLines, path, {}, 0,
                                     static_cast<int64_t>(filtered.DroppedDomains.size())));
    }
    for (const std::wstring& profile : firefoxProfiles_) EraseFirefoxCookieStore(profile, keep);
    WriteLog(L"Completed.");
}

void TDustvane::EraseFirefoxCache() {
    WriteLog(L"[File] Start Deleting Firefox Cache...");
    for (const std::wstring& profile : firefoxProfiles_) {
        if (!IsExistingFolder(profile)) continue;
        TFileFinder finder;
        finder.RootPath = profile + L"\\Cache";
        finder.ListFolders = false;
        for (const TFoundItem& file : finder.FindAll()) {
            ui::ProcessMessages();
            EraseFile(file.Path);
        }
    }
    for (const std::wstring& profile : firefoxProfiles_) EraseFirefoxCache2(profile);
    WriteLog(L"Completed.");
}

void TDustvane::EraseFirefoxProfileFile(const wchar_t* firstLine, const wchar_t* fileName, FirefoxStoreStep store) {
    WriteLog(firstLine);
    for (const std::wstring& profile : firefoxProfiles_) {
        const std::wstring path = profile + L"\\" + fileName;
        if (IsExistingFile(path)) {
            try {
                EraseFile(path);
            } catch (const std::exception&) {
                // One file that cannot be erased does not stop the others.
            }
        }
        (this->*store)(profile);
    }
    WriteLog(L"Completed.");
}

void TDustvane::EraseFirefoxHistory() {
    EraseFirefoxProfileFile(L"[File] Start Deleting Firefox History...", L"history.dat", &TDustvane::EraseFirefoxPlacesHistory);
}

void TDustvane::EraseFirefoxFormHistory() {
    EraseFirefoxProfileFile(L"[File] Start Deleting Firefox Forms ...", L"formhistory.dat", &TDustvane::EraseFirefoxFormStore);
}

void TDustvane::EraseFirefoxPasswords() {
    EraseFirefoxProfileFile(L"[File] Start Deleting Firefox Passwords...", L"signons.txt", &TDustvane::EraseFirefoxLoginStore);
}

void TDustvane::EraseFirefoxDownloads() {
    EraseFirefoxProfileFile(L"[File] Start Deleting Firefox Download History...", L"downloads.rdf", &TDustvane::EraseFirefoxPlacesDownloads);
}

}  // namespace sweepora

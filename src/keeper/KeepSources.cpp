/*
 * Gathers the texts a user can choose to keep, from browser profile folders, the registry and
 * cookie entry names. The two domain functions pass one sorted list through all their profiles, so
 * a host found in several files or folders ends up merged there. A source that cannot be read
 * leaves the list as it stands and the search goes on.
 */
#include "keeper/KeepSources.h"

#include <windows.h>

#include "engine/Dustvane.h"
#include "engine/FirefoxCookieFile.h"
#include "support/FileContents.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/Sqlite.h"

namespace sweepora {

namespace {

// Adds the distinct non-empty hosts of one cookie table; a database that is missing, held or not the
// browser's adds nothing.
void CollectCookieHosts(const std::wstring& path, const char* query, SortedTextList& hosts) {
    if (!IsExistingFile(path) || IsLink(path)) return;
    try {
        TSqliteDatabase db(path, TSqliteDatabase::Mode::ReadOnly);
        TSqliteStatement rows = db.Prepare(query);
        // An exception part way through ends the reading of this database, but the hosts inserted
        // before it stay in the list.
        while (rows.Step()) {
            std::wstring host = rows.Text(0);
            if (!host.empty()) hosts.insert(std::move(host));
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

SortedTextList FirefoxCookieDomains(const std::vector<std::wstring>& profileFolders) {
    SortedTextList domains;
    for (const std::wstring& folder : profileFolders) {
        std::string bytes;
        try {
            bytes = ReadWholeFile(folder + L"\\cookies.txt");
        } catch (const std::exception&) {
            bytes.clear();  // missing, or held by a running browser: that file offers nothing now
        }
        CollectCookieDomains(bytes, domains);
    }
    // The SQLite hosts join the domains already taken from the text files, so a profile with both
    // stores contributes both.
    for (const std::wstring& folder : profileFolders)
        CollectCookieHosts(folder + L"\\cookies.sqlite", "SELECT DISTINCT host FROM moz_cookies", domains);
    return domains;
}

SortedTextList ChromiumCookieDomains(const std::vector<std::wstring>& profileFolders) {
    SortedTextList domains;
    for (const std::wstring& folder : profileFolders)
        for (const wchar_t* file : {L"\\Network\\Cookies", L"\\Cookies"})
            CollectCookieHosts(folder + file, "SELECT DISTINCT host_key FROM cookies", domains);
    return domains;
}

std::vector<std::wstring> TypedUrls() {
    std::vector<std::wstring> urls;
    TRegistry registry(HKEY_CURRENT_USER);
    // Passing true creates a missing key; if opening still fails, the result is simply empty.
    if (!registry.OpenKey(L"Software\\Microsoft\\Internet Explorer\\TypedURLs", true)) return urls;
    for (const std::wstring& name : registry.GetValueNames()) {
        std::wstring url;
        if (!QueryStringValue(registry.CurrentKey(), name, url)) continue;
        url = WithoutTrailingSlash(std::move(url));
        if (!url.empty()) CharLowerBuffW(url.data(), static_cast<DWORD>(url.size()));
        urls.push_back(std::move(url));
    }
    return urls;
}

std::wstring IECookieItem(const std::wstring& sourceUrlName) {
    size_t at = sourceUrlName.find(L'@');
    return WithoutTrailingSlash(at == std::wstring::npos ? sourceUrlName : sourceUrlName.substr(at + 1));
}

}  // namespace sweepora

// The Internet Explorer cleaners: typed addresses, cookies, cache, history and the autocomplete data.
#include <shlobj.h>

#include <algorithm>
#include <exception>

#include "engine/Dustvane.h"
#include "engine/IndexDatRecords.h"
#include "support/Error.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/Registry.h"
#include "support/Security.h"
#include "ui/ProcessMessages.h"
#include "ui/SpecialFolders.h"

namespace sweepora {

namespace {

const wchar_t kTypedUrlsKey[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
const wchar_t kRunHistoryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
const wchar_t kExtensibleCacheKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Extensible Cache";
const wchar_t kIntelliFormsKey[] = L"Software\\Microsoft\\Internet Explorer\\IntelliForms";
const wchar_t kProtectedStorageKey[] = L"Software\\Microsoft\\Protected Storage System Provider\\";
const wchar_t kFormDataKey[] = L"\\Data\\e161255a-37c3-11d2-bcaa-00c04fd929db";
const wchar_t kCompleted[] = L"Completed.";

// Every file and folder below a special folder's sub-folder, hidden and system ones included; nothing when
// the shell has no such folder.
std::vector<TFoundItem> ListBelow(int folderId, const std::wstring& relative) {
    std::wstring folder = ui::SpecialFolderPath(folderId);
    if (folder.empty()) return {};
    TFileFinder finder;
    finder.RootPath = relative.empty() ? folder : JoinPath(folder, relative);
    return finder.FindAll();
}

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// The third line of a cookie text file (the first cookie's host and path); empty when it has no third
// line. Lines end with a line feed, a carriage return, or both. A file that cannot be read raises an
// error, so that it is passed by rather than erased unexamined.
std::wstring CookieHostLine(const std::wstring& path) {
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) throw AppError(SystemErrorText(GetLastError()) + L"  " + path);
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    for (int lineBreaks = 0; lineBreaks < 3;) {
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr))
            throw AppError(SystemErrorText(GetLastError()) + L"  " + path);
        if (got == 0) break;
        text.append(buffer, got);
        lineBreaks += static_cast<int>(
            std::count_if(buffer, buffer + got, [](char c) { return c == '\n' || c == '\r'; }));
    }
    size_t start = 0;
    for (int line = 0; line < 2; ++line) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) return {};
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (start >= text.size()) return {};
    return FromAnsi(std::string_view(text).substr(start, text.find_first_of("\r\n", start) - start));
}

// Deletes every value of an open key, logging each success; a value that cannot be deleted is passed by.
void DeleteValuesLogged(TDustvane& engine, TRegistry& key) {
    for (const auto& name : key.GetValueNames())
        if (key.DeleteValue(name)) engine.WriteLog(L"[Registry] Deleted: " + name);
}

}  // namespace

std::wstring TDustvane::CurrentUserSidText() { return SidText(CurrentUserSid()); }

void TDustvane::EraseTypedUrls() {
    WriteLog(L"[Registry] Start Deleting Typed URLs...");
    TKeepList keep = LoadKeepList(L"url_ie");
    TRegistry registry(HKEY_CURRENT_USER);
    try {
        DeleteKeyValues(HKEY_CURRENT_USER, kRunHistoryKey, L"");
        if (registry.OpenKey(kTypedUrlsKey, true)) {
            auto names = registry.GetValueNames();
            if (!names.empty()) {
                // Kept addresses move up to the first numbers, spelled as they were stored.
                std::vector<std::wstring> kept;
                for (const auto& name : names) {
                    std::wstring address = registry.ReadString(name);
                    if (keep.count(WithoutTrailingSlash(address))) kept.push_back(address);
                }
                DeleteKeyValues(HKEY_CURRENT_USER, kTypedUrlsKey, L"");
                for (size_t i = 0; i < kept.size(); ++i) registry.WriteString(L"url" + std::to_wstring(i + 1), kept[i]);
            }
        }
    } catch (...) {
        registry.CloseKey();
        WriteLog(kCompleted);
        throw;
    }
    registry.CloseKey();
    WriteLog(kCompleted);
}

void TDustvane::EraseIECookies() {
    WriteLog(L"[File] Start Deleting IE Cookies...");
    TKeepList keep = LoadKeepList(L"cookies_ie");
    for (const auto& found : ListBelow(CSIDL_COOKIES, L"")) {
        // Only the first cookie of a file decides about the whole file; ".TXT" and the like are not looked at.
        if (found.IsFolder() || ExtensionOf(found.Path) != L".txt" || !IsExistingFile(found.Path)) continue;
        try {
            if (!keep.count(WithoutTrailingSlash(CookieHostLine(found.Path)))) EraseFile(found.Path);
        } catch (const std::exception&) {
        }
    }
    ScrubCookieIndex();
    WriteLog(kCompleted);
}

void TDustvane::EraseIECache() {
    WriteLog(L"[File] Start Deleting IE Cache...");
    WriteLog(L"[File] Deleting IE Cache...");
    auto found = ListBelow(CSIDL_INTERNET_CACHE, L"Content.IE5");
    for (const auto& item : found) {
        if (item.IsFolder()) continue;
        ui::ProcessMessages();
        if (NameOf(item.Path) == L"index.dat") continue;
        try {
            EraseFile(item.Path);
        } catch (const std::exception&) {
        }
    }
    for (auto item = found.rbegin(); item != found.rend(); ++item)
        if (item->IsFolder()) ShellDeleteFolder(item->Path);
    WriteLog(L"[File] Deleting index.dat...");
    ScrubCacheIndex();
    WriteLog(kCompleted);
}

void TDustvane::EraseIEHistory() {
    WriteLog(L"[File] Start Deleting IE History...");
    WriteLog(L"[File] Deleting IE Index.dat history files...");
    ScrubHistoryIndex();
    auto found = ListBelow(CSIDL_HISTORY, L"History.IE5");
    for (const auto& item : found) {
        if (item.IsFolder() || NameOf(item.Path) == L"index.dat") continue;
        try {
            EraseFile(item.Path);
        } catch (const std::exception&) {
        }
    }
    for (const auto& item : found)  // outer folders first: they take the inner ones along
        if (item.IsFolder()) ShellDeleteFolder(item.Path);
    ExcludedKeys = {std::wstring(kExtensibleCacheKey) + L"\\UserData"};
    DeleteKeyTree(HKEY_CURRENT_USER, kExtensibleCacheKey, false, false, L"");
    WriteLog(kCompleted);
}

void TDustvane::EraseIEAutoCompleteForms() {
    WriteLog(L"[Registry] Start Deleting AutoComplete Web Forms...");
    try {
        std::vector<std::wstring> keys;
        // Without the user's identifier the Protected Storage path would lack its user part: skip it.
        std::wstring sid = CurrentUserSidText();
        if (!sid.empty()) keys.push_back(kProtectedStorageKey + sid + kFormDataKey);
        keys.push_back(std::wstring(kIntelliFormsKey) + L"\\Storage1");
        for (const auto& key : keys) {
            std::vector<std::wstring> subKeys;
            CollectSubKeys(HKEY_CURRENT_USER, key, subKeys);
            for (const auto& subKey : subKeys) {
                TRegistry registry(HKEY_CURRENT_USER);
                if (!registry.OpenKey(subKey, false)) continue;
                DeleteValuesLogged(*this, registry);
                registry.CloseKey();
                registry.DeleteKey(subKey);
            }
            TRegistry(HKEY_CURRENT_USER).DeleteKey(key);
        }
    } catch (...) {
        WriteLog(kCompleted);
        throw;
    }
    WriteLog(kCompleted);
}

void TDustvane::EraseIEAutoCompletePasswords() {
    WriteLog(L"[Registry] Start Deleting IE AutoComplete passwords...");
    try {
        std::vector<std::wstring> granted;  // collecting grants the user access on the way; the list is not used
        CollectSubKeys(HKEY_CURRENT_USER, kIntelliFormsKey, granted);
        for (const wchar_t* name : {L"\\SPW", L"\\Storage2"}) {
            std::wstring key = kIntelliFormsKey + std::wstring(name);
            TRegistry registry(HKEY_CURRENT_USER);
            if (!registry.OpenKey(key, false)) continue;
            DeleteValuesLogged(*this, registry);
            for (const auto& subKey : registry.GetKeyNames()) registry.DeleteKey(key + L"\\" + subKey);
            registry.CloseKey();  // the key itself stays
        }
    } catch (...) {
        WriteLog(kCompleted);
        throw;
    }
    WriteLog(kCompleted);
}

}  // namespace sweepora

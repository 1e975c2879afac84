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
#include "support/TextCase.h"
#include "support/WorkProgress.h"
#include "support/SpecialFolders.h"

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
// the shell has no such folder. Entries whose names cannot be used are reported as staying by the erase that
// walks them all (when given).
std::vector<TFoundItem> ListBelow(int folderId, const std::wstring& relative, TDustvane* erase = nullptr) {
    std::wstring folder = SpecialFolderPath(folderId);
    if (folder.empty()) return {};
    TFileFinder finder;
    if (erase) erase->ReportUnusableEntriesOf(finder);
    finder.RootPath = relative.empty() ? folder : JoinPath(folder, relative);
    return finder.FindAll();
}

// Where the third line of text starts and ends: a line ends with CR LF, a lone LF or a lone CR. Unless
// complete (the whole file is in text), a CR at the very end of text may still be the first half of a
// CR LF, so it ends nothing yet. False while more text is needed to tell.
bool FindThirdLine(const std::string& text, bool complete, size_t& start, size_t& end) {
    start = 0;
    for (int line = 0;; ++line) {
        end = text.find_first_of("\r\n", start);
        if (end == std::string::npos || (!complete && text[end] == '\r' && end + 1 == text.size())) {
            if (!complete) return false;
            end = text.size();
        }
        if (line == 2) return true;
        if (end == text.size()) {
            start = end;  // no third line
            return true;
        }
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

// The third line of a cookie text file (the first cookie's host and path); empty when it has none. It is
// read until its end is seen, however long the lines before it and whatever ends them. A file that cannot
// be read raises an error, so that it is passed by rather than erased unexamined.
std::wstring CookieHostLine(const std::wstring& path) {
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) throw AppError(SystemErrorText(GetLastError()) + L"  " + path);
    std::string text;
    char buffer[4096];
    size_t start = 0, end = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr))
            throw AppError(SystemErrorText(GetLastError()) + L"  " + path);
        text.append(buffer, got);
        if (FindThirdLine(text, got == 0, start, end)) break;
    }
    return FromAnsi(std::string_view(text).substr(start, end - start));
}

// Deletes every value of an open key, logging each success; a value that cannot be deleted is passed by.
void DeleteValuesLogged(TDustvane& engine, TRegistry& key) {
    for (const auto& name : key.GetValueNames()) engine.DeleteValueItem(key, name);
}

// Leaves in the open typed-addresses key only the kept addresses, spelled as they were stored, as "url1",
// "url2", ... in the order the registry listed them. Each step writes before it deletes, so a failed write
// never costs a kept address: the others are deleted first, then the kept ones move to their numbers (one
// that sits on a number still needed is first moved to a free one).
void KeepOnlyTypedUrls(TDustvane& engine, TRegistry& registry, const TKeepList& keep) {
    struct Kept {
        std::wstring name, address;
    };
    std::vector<Kept> kept;
    std::vector<std::wstring> others;
    for (const auto& name : registry.GetValueNames()) {
        std::wstring address = registry.ReadString(name);
        if (keep.count(WithoutTrailingSlash(address)))
            kept.push_back({name, address});
        else
            others.push_back(name);
    }
    for (const auto& name : others) engine.DeleteValueItem(registry, name);
    // Moving the kept addresses to their numbers removes none of them.
    if (engine.Planning()) return;
    auto move = [&](Kept& item, const std::wstring& name) {
        registry.WriteString(name, item.address);
        registry.DeleteValue(item.name);
        item.name = name;
    };
    int spare = static_cast<int>(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::wstring number = L"url" + std::to_wstring(i + 1);
        if (SameText(kept[i].name, number)) continue;
        for (size_t later = i + 1; later < kept.size(); ++later) {
            if (!SameText(kept[later].name, number)) continue;
            std::wstring free;
            do free = L"url" + std::to_wstring(++spare);
            while (registry.ValueExists(free));
            move(kept[later], free);
        }
        move(kept[i], number);
    }
}

}  // namespace

std::wstring TDustvane::CurrentUserSidText() { return SidText(CurrentUserSid()); }

void TDustvane::EraseTypedUrls() {
    WriteLog(L"[Registry] Start Deleting Typed URLs...");
    const std::optional<TKeepList> keep = LoadKeepList(L"url_ie");
    TRegistry registry(HKEY_CURRENT_USER);
    try {
        DeleteKeyValues(HKEY_CURRENT_USER, kRunHistoryKey, L"");
        if (keep && (Planning() ? registry.OpenKeyReadOnly(kTypedUrlsKey) : registry.OpenKey(kTypedUrlsKey, true)))
            KeepOnlyTypedUrls(*this, registry, *keep);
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
    const std::optional<TKeepList> keep = LoadKeepList(L"cookies_ie");
    if (!keep) {
        WriteLog(kCompleted);
        return;
    }
    for (const auto& found : ListBelow(CSIDL_COOKIES, L"")) {
        // Only the first cookie of a file decides about the whole file; ".TXT" and the like are not looked at.
        if (found.IsFolder() || ExtensionOf(found.Path) != L".txt" || !IsExistingFile(found.Path)) continue;
        try {
            if (!keep->count(WithoutTrailingSlash(CookieHostLine(found.Path)))) EraseFile(found.Path);
        } catch (const std::exception&) {
        }
    }
    ScrubCookieIndex();
    WriteLog(kCompleted);
}

void TDustvane::EraseIECache() {
    WriteLog(L"[File] Start Deleting IE Cache...");
    WriteLog(L"[File] Deleting IE Cache...");
    auto found = ListBelow(CSIDL_INTERNET_CACHE, L"Content.IE5", this);
    const std::wstring mainIndex =
        JoinPath(JoinPath(SpecialFolderPath(CSIDL_INTERNET_CACHE), L"Content.IE5"), L"index.dat");
    for (const auto& item : found) {
        if (item.IsFolder()) continue;
        ReportWorkProgress();
        // The main index stays, scrubbed; an index file in a cache folder is overwritten like every other
        // file, or its folder could not go.
        if (SameText(item.Path, mainIndex)) continue;
        try {
            EraseFile(item.Path);
        } catch (const std::exception&) {
        }
    }
    for (auto item = found.rbegin(); item != found.rend(); ++item)
        if (item->IsFolder()) RemoveFolder(item->Path);
    WriteLog(L"[File] Deleting index.dat...");
    ScrubCacheIndex();
    WriteLog(kCompleted);
}

void TDustvane::EraseIEHistory() {
    WriteLog(L"[File] Start Deleting IE History...");
    WriteLog(L"[File] Deleting IE Index.dat history files...");
    ScrubHistoryIndex();
    auto found = ListBelow(CSIDL_HISTORY, L"History.IE5", this);
    const std::wstring mainIndex = JoinPath(JoinPath(SpecialFolderPath(CSIDL_HISTORY), L"History.IE5"), L"index.dat");
    for (const auto& item : found) {
        // The main index stays, scrubbed; the daily and weekly folders go whole, their index files
        // overwritten like every other file.
        if (item.IsFolder() || SameText(item.Path, mainIndex)) continue;
        try {
            EraseFile(item.Path);
        } catch (const std::exception&) {
        }
    }
    // Deepest first: a folder goes once it is empty, and one that holds a file that stayed stays with it.
    for (auto item = found.rbegin(); item != found.rend(); ++item)
        if (item->IsFolder()) RemoveFolder(item->Path);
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
                if (!OpenToChange(registry, subKey)) continue;
                DeleteValuesLogged(*this, registry);
                registry.CloseKey();
                DeleteKeyItem(HKEY_CURRENT_USER, subKey, false);
            }
            DeleteKeyItem(HKEY_CURRENT_USER, key, false);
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
            if (!OpenToChange(registry, key)) continue;
            DeleteValuesLogged(*this, registry);
            for (const auto& subKey : registry.GetKeyNames())
                DeleteKeyItem(HKEY_CURRENT_USER, key + L"\\" + subKey, false);
            registry.CloseKey();  // the key itself stays
        }
    } catch (...) {
        WriteLog(kCompleted);
        throw;
    }
    WriteLog(kCompleted);
}

}  // namespace sweepora

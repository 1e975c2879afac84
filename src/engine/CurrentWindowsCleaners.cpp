// The traces Windows 10 and 11 keep of what the user opened, looked at and visited, and the recent media
// of VLC: whole files of the user's folders, the activity database and the resolver's cache.
#include "engine/Dustvane.h"

#include <shlobj.h>

#include "engine/DnsCache.h"
#include "support/Error.h"
#include "support/FileContents.h"
#include "support/FileFinder.h"
#include "support/IniSections.h"
#include "support/Paths.h"
#include "support/Sqlite.h"
#include "support/WorkProgress.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// A folder below one of the user's folders; empty when the shell has no such folder.
std::wstring UserFolder(int folderId, const wchar_t* below) {
    const std::wstring folder = SpecialFolderPath(folderId);
    return IsFullPath(folder) ? folder + L"\\" + below : std::wstring();
}

// A folder a cleaner walks: one that exists and is no link to somewhere else.
bool FolderToWalk(const std::wstring& folder) {
    return !folder.empty() && IsExistingFolder(folder) && !IsLink(folder);
}

// The entries directly in the folder: its files matching the masks, or its subfolders (links left out);
// those whose names cannot be used are reported as staying.
std::vector<TFoundItem> EntriesOf(TDustvane& engine, const std::wstring& folder, const wchar_t* masks, bool folders) {
    if (!FolderToWalk(folder)) return {};
    TFileFinder finder;
    engine.ReportUnusableEntriesOf(finder);
    finder.RootPath = folder;
    finder.IncludeSubfolders = false;
    finder.ListFiles = !folders;
    finder.ListFolders = folders;
    if (masks) finder.FileMasks = SplitMasks(masks);
    std::vector<TFoundItem> found = finder.FindAll();
    if (folders) std::erase_if(found, [](const TFoundItem& entry) { return entry.IsLink; });
    return found;
}

// The holder named in the status when Windows has the activity database open.
constexpr wchar_t kActivityHolder[] = L"the Connected Devices Platform service";

}  // namespace

void TDustvane::EraseJumpLists() {
    const std::wstring recent = UserFolder(CSIDL_APPDATA, L"Microsoft\\Windows\\Recent");
    for (const auto& [folder, mask] : {std::pair{L"\\AutomaticDestinations", L"*.automaticDestinations-ms"},
                                       std::pair{L"\\CustomDestinations", L"*.customDestinations-ms"}}) {
        if (recent.empty()) break;
        for (const TFoundItem& file : EntriesOf(*this, recent + folder, mask, false)) {
            ReportWorkProgress(WorkPace::Block);
            EraseFile(file.Path);
        }
    }
    WriteLog(L"[File] Jump lists deleted.");
}

void TDustvane::EraseThumbnailCache() {
    // Explorer keeps its caches open while it runs: EraseFile marks a held one for the next start.
    for (const TFoundItem& file : EntriesOf(*this, UserFolder(CSIDL_LOCAL_APPDATA, L"Microsoft\\Windows\\Explorer"),
                                            L"thumbcache_*.db", false)) {
        ReportWorkProgress(WorkPace::Block);
        EraseFile(file.Path);
    }
    WriteLog(L"[File] Thumbnail cache deleted.");
}

void TDustvane::EraseErrorReports() {
    const std::wstring wer = UserFolder(CSIDL_LOCAL_APPDATA, L"Microsoft\\Windows\\WER");
    for (const wchar_t* kept : {L"\\ReportArchive", L"\\ReportQueue"})
        if (!wer.empty() && FolderToWalk(wer + kept)) DeleteFolderTree(wer + kept, false);
    WriteLog(L"[File] Error reports deleted.");
}

void TDustvane::EraseActivityHistory() {
    // One folder per account (L.<name>, a Microsoft account's number, AAD.<id>), each with its database.
    for (const TFoundItem& account :
         EntriesOf(*this, UserFolder(CSIDL_LOCAL_APPDATA, L"ConnectedDevicesPlatform"), nullptr, true)) {
        EditBrowserDatabase(account.Path + L"\\ActivitiesCache.db", kActivityHolder, [](TSqliteDatabase& db) {
            db.DeleteAllRows({L"Activity_PackageId", L"ActivityOperation", L"Activity"});
        });
    }
    WriteLog(L"[File] Activity history deleted.");
}

void TDustvane::EraseDnsCache() {
    const EraseItem cache = MakeEraseItem(EraseItemKind::DnsCache);
    if (Planning()) {
        ReportItem(cache);
        return;
    }
    if (FlushDnsResolverCache()) {
        WriteLog(L"[Memory] DNS cache flushed.");
        ReportItem(cache);
    } else {
        WriteLog(L"[Error]: The DNS cache could not be flushed.");
        ReportFailure(cache, L"The resolver refused to flush its cache.");
    }
}

void TDustvane::EraseVlcRecentMedia() {
    const std::wstring settings = UserFolder(CSIDL_APPDATA, L"vlc\\vlc-qt-interface.ini");
    if (!settings.empty()) RemoveIniSection(settings, L"RecentsMRU", L"VLC");
}

void TDustvane::RemoveIniSection(const std::wstring& path, const std::wstring& section, const std::wstring& program) {
    if (!IsExistingFile(path) || IsLink(path)) return;
    if (IsHeldByAnotherProgram(path)) {
        LeaveHeldStore(path, program);
        return;
    }
    try {
        const IniWithoutSection rewritten = DropIniSection(ReadWholeFile(path), ToUtf8(section));
        if (rewritten.linesDropped == 0) return;
        if (!Planning()) {
            ReplaceFileContents(path, rewritten.text);
            WriteLog(L"[File] Cleaned: " + path);
        }
        ReportItem(MakeEraseItem(EraseItemKind::IniSection, path, section, 0,
                                 static_cast<int64_t>(rewritten.linesDropped)));
    } catch (const std::exception& error) {
        // The file is as it was (or, when only its old contents could not be overwritten, already new).
        WriteLog(L"[Error]: " + path + L": " + ErrorText(error));
        StoreFailed = true;
        ReportFailure(FileItem(path), ErrorText(error));
    }
}

}  // namespace sweepora

// The cleaners of the traces Windows itself keeps: recent documents, the Run, search and open/save
// histories, the temporary folder, the Recycle Bin and the clipboard.
#include "engine/Dustvane.h"
#include "engine/GuardedFolders.h"

#include <shellapi.h>
#include <shlobj.h>

#include "support/Error.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

const wchar_t kExplorerKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
const wchar_t kSearchAssistantKey[] = L"Software\\Microsoft\\Search Assistant\\ACMru\\";

std::wstring ExplorerKey(const wchar_t* name) { return kExplorerKey + std::wstring(name); }
std::wstring SearchKey(const wchar_t* name) { return kSearchAssistantKey + std::wstring(name); }

// The bin as one item: what it holds now, as the shell counts it; counted is false when it holds nothing.
EraseItem RecycleBinItem(bool& counted) {
    SHQUERYRBINFO held{};
    held.cbSize = sizeof(held);
    counted = SHQueryRecycleBinW(nullptr, &held) == S_OK && held.i64NumItems > 0;
    return MakeEraseItem(EraseItemKind::File, kRecycleBinItem, {}, held.i64Size, held.i64NumItems);
}

}  // namespace

void TDustvane::EraseRecentDocuments() {
    std::wstring recent = SpecialFolderPath(CSIDL_RECENT);
    if (IsFullPath(recent) && IsExistingFolder(recent)) {
        TFileFinder finder;
        finder.RootPath = recent;
        finder.ListFolders = false;
        finder.FileMasks = SplitMasks(L"*.lnk");
        finder.SkipHiddenSystemFolders = true;
        finder.StopOnError = true;
        ReportUnusableEntriesOf(finder);
        for (const auto& shortcut : finder.FindAll()) {
            try {
                EraseFile(shortcut.Path);
            } catch (const std::exception&) {
                // One shortcut that cannot be erased does not stop the others.
            }
        }
    }
    DeleteKeyValues(HKEY_CURRENT_USER, ExplorerKey(L"RecentDocs"), L"");
    WriteLog(L"[File/Registry] Recent documents deleted.");
}

void TDustvane::EraseRunHistory() {
    DeleteKeyValues(HKEY_CURRENT_USER, ExplorerKey(L"RunMRU"), L"");
    WriteLog(L"[Registry] Run history deleted.");
}

void TDustvane::EraseSearchHistory() {
    DeleteKeyValues(HKEY_CURRENT_USER, SearchKey(L"5603"), L"");
    DeleteKeyValues(HKEY_CURRENT_USER, SearchKey(L"5604"), L"");
    WriteLog(L"[Registry] Search history deleted.");
}

void TDustvane::EraseFindComputerHistory() {
    DeleteKeyValues(HKEY_CURRENT_USER, SearchKey(L"5647"), L"");
    WriteLog(L"[Registry] Find computer history deleted.");
}

void TDustvane::EraseOpenSaveHistory() {
    DeleteKeyValues(HKEY_CURRENT_USER, ExplorerKey(L"ComDlg32\\LastVisitedMRU"), L"");
    DeleteKeyTree(HKEY_CURRENT_USER, ExplorerKey(L"ComDlg32\\OpenSaveMRU"), false, true, L"");
    DeleteKeyValues(HKEY_CURRENT_USER, ExplorerKey(L"ComDlg32\\LastVisitedPidlMRU"), L"");
    DeleteKeyTree(HKEY_CURRENT_USER, ExplorerKey(L"ComDlg32\\OpenSavePidlMRU"), false, true, L"");
    // Since Vista the dialogs also remember, per program, their size and the folder they first showed.
    DeleteKeyValues(HKEY_CURRENT_USER, ExplorerKey(L"ComDlg32\\CIDSizeMRU"), L"");
    DeleteKeyValues(HKEY_CURRENT_USER, ExplorerKey(L"ComDlg32\\FirstFolder"), L"");
    WriteLog(L"[Registry] Dialog MRU deleted.");
}

void TDustvane::EraseTempFiles() {
    WriteLog(L"[File] Start Deleting windows temp folder...");
    std::wstring temp = SpecialFolderPath(kTempFolder);
    // Windows reports the profile or the Windows folder as the temporary folder when no temporary folder is
    // set; emptying one of those, or a whole drive, would destroy what the user keeps. The folder tree
    // removal with the folder kept; a survivor's line has a blank after the colon here.
    if (Guards().FolderToWorkIn(temp)) EraseFolderTree(temp, false, L"[File] Can't delete: ");
    WriteLog(L"Completed.");
}

void TDustvane::EmptyRecycleBin() {
    WriteLog(L"[File] Empty Recycle Bin...");
    bool counted = false;
    const EraseItem bin = RecycleBinItem(counted);
    if (Planning()) {
        if (counted) ReportItem(bin);
        return;
    }
    UniqueModule shell(LoadLibraryW(L"Shell32.dll"));
    if (!shell) return;
    using EmptyBin = HRESULT(WINAPI*)(HWND, LPCWSTR, DWORD);
    if (auto empty = reinterpret_cast<EmptyBin>(
            reinterpret_cast<void*>(GetProcAddress(shell.get(), "SHEmptyRecycleBinW"))))
        empty(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    shell.reset();
    if (counted) {
        SHQUERYRBINFO left{};
        left.cbSize = sizeof(left);
        if (SHQueryRecycleBinW(nullptr, &left) == S_OK && left.i64NumItems > 0)
            ReportFailure(bin, std::to_wstring(left.i64NumItems) + L" items stay in the Recycle Bin.");
        else
            ReportItem(bin);
    }
    WriteLog(L"Completed.");
}

void TDustvane::KeepRecycleBin() {
    bool counted = false;
    const EraseItem bin = RecycleBinItem(counted);
    if (!Planning()) {
        WriteLog(L"[File] Recycle Bin not emptied: what could not be shredded stays in it.");
        StoreFailed = true;  // the track ends "not completed"
    }
    ReportFailure(bin, L"Not emptied: what could not be shredded stays in it.");
}

void TDustvane::EraseClipboard() {
    const bool holdsData = CountClipboardFormats() > 0;
    const EraseItem clipboard = MakeEraseItem(EraseItemKind::Clipboard);
    if (Planning()) {
        if (holdsData) ReportItem(clipboard);
        return;
    }
    if (!OpenClipboard(nullptr)) throw AppError(L"Cannot open clipboard");
    bool emptied = EmptyClipboard() != 0;
    DWORD error = emptied ? 0 : GetLastError();
    CloseClipboard();
    // What is still on the clipboard must not be reported as cleaned.
    WriteLog(emptied ? L"[Memory] Clipboard cleaned." : L"[Error]: " + SystemErrorText(error) + L"  Clipboard");
    if (!emptied)
        ReportFailure(clipboard, SystemErrorText(error));
    else if (holdsData)
        ReportItem(clipboard);
}

}  // namespace sweepora

// The index.dat scrubbers: records blanked with zero bytes inside Internet Explorer's index files, which
// keep their length.
#include <shlobj.h>

#include <optional>

#include "engine/BrowserClosing.h"
#include "engine/Dustvane.h"
#include "engine/IndexDatRecords.h"
#include "engine/IndexDelete.h"
#include "engine/IndexFile.h"
#include "support/Error.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// A path below a special folder; empty when the shell has no such folder, so that nothing is looked for
// relative to the current folder.
std::wstring BelowSpecialFolder(int folderId, const std::wstring& relative) {
    std::wstring folder = SpecialFolderPath(folderId);
    return folder.empty() ? std::wstring() : JoinPath(folder, relative);
}

}  // namespace

void TDustvane::ScrubCookieIndex() {
    std::wstring path = BelowSpecialFolder(CSIDL_COOKIES, L"index.dat");
    std::optional<TKeepList> keep = LoadKeepList(L"cookies_ie");
    if (!keep) return;  // the browsers stay open as well: nothing of theirs is touched
    if (!Planning()) CloseBrowsersIfOpen(windows_);
    if (path.empty()) return;
    TIndexDelete scrub;
    scrub.FileName = path;
    scrub.KeepList = std::move(*keep);
    scrub.Engine = this;
    scrub.Scrub();
}

void TDustvane::ScrubCacheIndex() {
    std::wstring path = BelowSpecialFolder(CSIDL_INTERNET_CACHE, L"Content.IE5\\index.dat");
    if (path.empty() || !IsExistingFile(path)) return;
    TIndexFile file(path, !Planning());
    size_t blanked = indexdat::BlankRecords(file.Data(), indexdat::kUrlRecord | indexdat::kLeakRecord |
                                                             indexdat::kRedirectRecord);
    WriteBackScrubbed(file, path, blanked);
}

void TDustvane::WriteBackScrubbed(TIndexFile& file, const std::wstring& path, size_t blanked) {
    if (!Planning()) {
        CloseBrowsersIfOpen(windows_);
        file.WriteBack();
    }
    if (blanked > 0)
        ReportItem(MakeEraseItem(EraseItemKind::IndexRecords, path, {}, 0, static_cast<int64_t>(blanked)));
}

void TDustvane::ScrubHistoryIndex() {
    std::wstring root = BelowSpecialFolder(CSIDL_HISTORY, L"History.IE5");
    if (root.empty()) return;
    TFileFinder finder;
    finder.RootPath = root;
    finder.ListFolders = false;
    finder.FileMasks = {TMask(L"index.dat")};
    // Every file is scrubbed; a file that cannot be opened is skipped, and the first one that could not be
    // written back is reported once the others are done.
    std::optional<AppError> writeError;
    for (const auto& found : finder.FindAll()) {
        std::optional<TIndexFile> file;
        try {
            file.emplace(found.Path, !Planning());
        } catch (const AppError&) {
            continue;
        }
        size_t blanked = indexdat::BlankRecords(file->Data(), indexdat::kUrlRecord);
        try {
            WriteBackScrubbed(*file, found.Path, blanked);
        } catch (const AppError& error) {
            if (!writeError) writeError = error;
        }
    }
    if (writeError) throw *writeError;
}

}  // namespace sweepora

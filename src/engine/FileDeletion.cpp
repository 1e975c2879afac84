// The engine's own file deletion: EraseFile with its overwrite routines, and the folder removal built on it.
#include "engine/Dustvane.h"

#include <shellapi.h>

#include <array>

#include "support/Error.h"
#include "support/FileFinder.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/RandomBlocks.h"
#include "ui/ProcessMessages.h"

namespace sweepora {

namespace {

constexpr DWORD kBlockSize = 4096;
using Block = std::array<uint8_t, kBlockSize>;
// Mode 0 writes what the shredder's first method writes, in its block size.
constexpr DWORD kOnePassBlockSize = 16384;

bool InUse(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
bool NothingThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

constexpr wchar_t kInUseReason[] = L"In use by another program; it is deleted at the next start of Windows.";

// Pending messages may be processed after every full block; the engine never looks at a cancel.
bool KeepWindowAlive() {
    ui::ProcessMessagesAtMostEvery();
    return true;
}

}  // namespace

bool TDustvane::EraseFile(const std::wstring& path) {
    if (Planning()) return PlanFileErase(path);
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path)) {
        // A link found in a folder is removed itself; what it points to is not ours to overwrite.
        bool gone = DeleteFileW(longPath.c_str()) != 0;
        if (gone) {
            WriteLog(L"[File] Deleted: " + path);
            ReportItem(MakeEraseItem(EraseItemKind::File, path));
        } else {
            ReportFailure(MakeEraseItem(EraseItemKind::File, path), SystemErrorText(GetLastError()));
        }
        return gone;
    }
    // Archive alone clears read-only, hidden and system; a file that has just that is not written to.
    if (attributes != FILE_ATTRIBUTE_ARCHIVE) SetFileAttributesW(longPath.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    // The one exclusive open is also the in-use test: nothing can open the file after it, and everything
    // up to the delete goes through this handle.
    UniqueFile file(CreateFileW(longPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    TOpenFileFacts facts;
    EraseItem item = MakeEraseItem(EraseItemKind::File, path);
    if (!file || !GetOpenFileFacts(file.get(), facts)) {
        DWORD error = GetLastError();
        // Only a file that someone else holds is "in use"; other refusals are reported as errors.
        if (!file && InUse(error)) {
            ReportInUse(path);
            ReportFailure(FileItem(path), kInUseReason);
            return false;
        }
        WriteLog(L"[Error]: " + SystemErrorText(error) + L"  " + path);
        if (!file && NothingThere(error)) return true;
        ReportFailure(item, SystemErrorText(error));
        return false;
    }
    if (facts.Links > 1) {
        // Other names show the same content: it is theirs, so only this name goes and nothing is written.
        file.reset();
        bool gone = RemoveThisNameOnly(path, attributes);
        WriteLog(gone ? OtherNamesKeptLine(path) : L"[File] Can't delete: " + path);
        if (gone)
            ReportItem(item);
        else
            ReportFailure(item, L"The name could not be removed.");
        return gone;
    }
    item.bytes = static_cast<int64_t>(facts.Size);
    if (WipeMode > 2) {
        ReportFailure(item, L"No such overwrite mode.");
        return false;
    }
    unsigned long error = OverwriteByMode(file.get());
    std::wstring leftover = RemoveWiped(path, file);
    if (error) {
        WriteLog(L"[Error]: " + SystemErrorText(error) + L"  " + path);
        ReportFailure(item, L"Not fully overwritten: " + SystemErrorText(error));
    } else if (leftover.empty()) {
        releasedBytes_ += static_cast<int64_t>(facts.Size);
        WriteLog(L"[File] Deleted: " + path);
        ReportItem(item);
    } else {
        ReportFailure(item, kInUseReason);
    }
    return leftover != path;
}

bool TDustvane::PlanFileErase(const std::wstring& path) {
    EraseItem item = MakeEraseItem(EraseItemKind::File, path);
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || PlannedAway(item)) return true;  // nothing there to erase
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path)) {
        ReportItem(item);
        return true;
    }
    // Read access with no sharing answers as the erase's exclusive open would: held by another program or
    // not. Nothing is read or written, and the attributes stay.
    UniqueFile file(CreateFileW(longPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    TOpenFileFacts facts;
    if (!file || !GetOpenFileFacts(file.get(), facts)) {
        DWORD error = GetLastError();
        if (!file && NothingThere(error)) return true;
        ReportFailure(FileItem(path), !file && InUse(error) ? kInUseReason : SystemErrorText(error));
        return false;
    }
    if (facts.Links <= 1) item.bytes = static_cast<int64_t>(facts.Size);
    if (WipeMode > 2) {
        ReportFailure(item, L"No such overwrite mode.");
        return false;
    }
    ReportItem(item);
    return true;
}

bool TDustvane::IsHeldByAnotherProgram(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    if (GetFileAttributesW(longPath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    // Reading without sharing is refused while any other handle is open, and changes nothing (a plan asks too).
    UniqueFile exclusive(CreateFileW(longPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (exclusive) return false;
    return InUse(GetLastError());
}

bool TDustvane::ScheduleIfInUse(const std::wstring& path) {
    if (!IsHeldByAnotherProgram(path)) return false;
    ReportInUse(path);
    return true;
}

void TDustvane::ReportInUse(const std::wstring& path) {
    MarkForDeletionAtRestart(path);
    WriteLog(L"[File] Can't Delete File" + path);
}

int64_t TDustvane::FileEntrySize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &entry)) return 0;
    return static_cast<int64_t>((static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
}

unsigned long TDustvane::OverwriteByMode(HANDLE file) {
    unsigned long error = 0;
    switch (WipeMode) {
        case 0: {
            std::array<uint8_t, kOnePassBlockSize> ones;
            ones.fill(0xFF);
            for (int pass = 0; !error && pass < WipePasses; ++pass)
                error = OverwriteStep(file, ones.data(), kOnePassBlockSize, KeepWindowAlive);
            break;
        }
        case 1: {
            Block zeros{};
            error = OverwriteStep(file, zeros.data(), kBlockSize, KeepWindowAlive);
            break;
        }
        case 2: {
            Block random, complement, second;
            for (int repetition = 0; !error && repetition < WipePasses; ++repetition) {
                FillRandomBlocks(random.data(), complement.data(), second.data(), kBlockSize);
                for (const Block* block : {&random, &complement, &second}) {
                    error = OverwriteStep(file, block->data(), kBlockSize, KeepWindowAlive);
                    if (error) break;
                }
            }
            break;
        }
    }
    return error;
}

std::wstring TDustvane::RemoveWiped(const std::wstring& path, UniqueFile& file) {
    std::wstring target = FolderOf(path) + L"$000000.tmp";
    // No replacing: a "$000000.tmp" that is already there is left alone and the file keeps its name.
    if (!RenameOpenFile(file.get(), LongPathForm(target))) target = path;
    bool deleted = DeleteOpenFile(file.get());
    file.reset();
    if (deleted) return {};
    // What is left (under the temporary name, if the rename worked) is what waits for the restart; the
    // original name being gone is no success.
    ReportInUse(target);
    return target;
}

bool TDustvane::MarkForDeletionAtRestart(const std::wstring& path) {
    return MoveFileExW(LongPathForm(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

void TDustvane::DeleteFolderTree(const std::wstring& folder, bool removeFolder) {
    EraseFolderTree(folder, removeFolder, L"[File] Can't delete:");
}

void TDustvane::EraseFolderTree(const std::wstring& folder, bool removeFolder, const std::wstring& survivorLine) {
    if (!IsExistingFolder(folder)) return;
    std::vector<std::wstring> files, folders;
    TFileFinder finder;
    finder.RootPath = folder;
    finder.OnFound = [&](const TFoundItem& item) { (item.IsFolder() ? folders : files).push_back(item.Path); };
    finder.Search();

    for (const auto& file : files) {
        ui::ProcessMessagesAtMostEvery();
        // The answer comes from the calls that removed the file: under Wine a look-up of a missing name
        // reads the whole folder.
        if (!EraseFile(file) && !Planning()) {
            MarkForDeletionAtRestart(file);
            WriteLog(survivorLine + file);
        }
    }
    // Parents were listed before their children: the reverse order removes the deepest first.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveFolder(*it);
    if (removeFolder) RemoveFolder(folder);
}

void TDustvane::RemoveFolder(const std::wstring& folder) {
    DWORD attributes = GetFileAttributesW(LongPathForm(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    EraseItem item = FolderItem(folder);
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !Planning()) {
        // A folder link: only the link is ours to remove. Where the system will not remove a link by itself
        // (it reaches for what the link points to), the link stays; nothing of the erase's stays with it.
        // (Wine answers yes for a link to an empty folder and keeps the link: what is left decides.)
        const std::wstring link = LongPathForm(folder);
        if (RemoveDirectoryW(link.c_str()) && GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
            ReportItem(item);
        else
            WriteLog(L"[File] Link left in place: " + folder);
        return;
    }
    if (Planning() ? !PlannedToStayIn(folder) : ShellDeleteFolder(folder))
        ReportItem(item);
    else
        ReportFailure(item, L"The folder could not be removed; something in it stays.");
}

bool TDustvane::ShellDeleteFolder(const std::wstring& folder) {
    const std::wstring longPath = LongPathForm(folder);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveDirectoryW(longPath.c_str()) != 0;  // the link only
    // The shell's delete walks into links below the folder and empties what they point to, so the links
    // are removed first; while one of them stays, the shell is not asked at all.
    bool linkLeft = false;
    TFileFinder finder;
    finder.RootPath = folder;
    finder.OnFound = [&linkLeft](const TFoundItem& item) {
        if (!item.IsLink) return;
        std::wstring link = LongPathForm(item.Path);
        if (!(item.IsFolder() ? RemoveDirectoryW(link.c_str()) : DeleteFileW(link.c_str()))) linkLeft = true;
    };
    finder.Search();
    if (linkLeft) return false;

    if (folder.size() < MAX_PATH) {
        std::wstring from = folder;
        from.append(2, L'\0');  // a list of one path, ended by two zeros
        SHFILEOPSTRUCTW operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.c_str();
        operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_RENAMEONCOLLISION | FOF_SILENT |
                           FOF_NOERRORUI | FOF_NORECURSION;
        if (SHFileOperationW(&operation) == 0 && GetFileAttributesW(longPath.c_str()) == INVALID_FILE_ATTRIBUTES)
            return true;
    }
    // The shell cannot reach paths beyond its length limit; an emptied folder is removed directly. (Asking
    // first whether it is still there would cost, under Wine, a look at every folder above it.)
    return RemoveDirectoryW(longPath.c_str()) != 0;
}

}  // namespace sweepora

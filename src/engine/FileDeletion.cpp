// The engine's own file deletion: EraseFile with its overwrite routines, and the folder removal built on it.
#include "engine/Dustvane.h"

#include <shellapi.h>

#include <array>

#include "support/Error.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/RandomBlocks.h"
#include "ui/ProcessMessages.h"

namespace sweepora {

namespace {

constexpr DWORD kBlockSize = 4096;
using Block = std::array<uint8_t, kBlockSize>;

UniqueFile OpenForOverwrite(const std::wstring& path, unsigned long& error) {
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    error = file ? 0 : GetLastError();
    return file;
}

// Writes the block over the whole file, from its first byte to its last, the last piece shorter, letting
// pending messages be processed before each piece (the queue itself is looked at every few milliseconds);
// then flushes, so the pattern reaches the disk before the next one replaces it in the cache. Returns 0 or
// the error that ended the step.
unsigned long OverwriteWith(HANDLE file, const Block& block) {
    LARGE_INTEGER zero{}, size{};
    if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) || !GetFileSizeEx(file, &size)) return GetLastError();
    uint64_t remaining = static_cast<uint64_t>(size.QuadPart);
    while (remaining > 0) {
        ui::ProcessMessagesAtMostEvery();
        DWORD piece = remaining < kBlockSize ? static_cast<DWORD>(remaining) : kBlockSize;
        DWORD written = 0;
        if (!WriteFile(file, block.data(), piece, &written, nullptr)) return GetLastError();
        if (written != piece) return ERROR_WRITE_FAULT;
        remaining -= piece;
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

void RaiseIfFailed(unsigned long error) {
    if (error) throw AppError(SystemErrorText(error));
}

}  // namespace

void TDustvane::EraseFile(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path)) {
        // A link found in a folder is removed itself; what it points to is not ours to overwrite.
        if (DeleteFileW(longPath.c_str())) WriteLog(L"[File] Deleted: " + path);
        return;
    }
    // Archive alone clears read-only, hidden and system; a file that has just that is not written to.
    if (attributes != FILE_ATTRIBUTE_ARCHIVE) SetFileAttributesW(longPath.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (ScheduleIfInUse(path)) return;
    try {
        int64_t size = FileEntrySize(path);
        switch (WipeMode) {
            case 0:
                if (DeleteFileW(longPath.c_str())) WriteLog(L"[File] Deleted: " + path);
                if (!PathExists(path)) releasedBytes_ += size;
                return;
            case 1:
                OverwriteZeros(path);
                break;
            case 2:
                OverwriteRandom(path, WipePasses);
                break;
            default:
                return;
        }
        if (!PathExists(path)) {
            releasedBytes_ += size;
            WriteLog(L"[File] Deleted: " + path);
        }
    } catch (const AppError& error) {
        WriteLog(L"[Error]: " + error.Text() + L"  " + path);
    }
}

bool TDustvane::IsHeldByAnotherProgram(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    if (GetFileAttributesW(longPath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    UniqueFile exclusive(
        CreateFileW(longPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (exclusive) return false;
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool TDustvane::ScheduleIfInUse(const std::wstring& path) {
    // Only a file that someone else holds is "in use"; other refusals (access denied) are left to the
    // deletion, which reports them as errors.
    if (!IsHeldByAnotherProgram(path)) return false;
    MarkForDeletionAtRestart(path);
    WriteLog(L"[File] Can't Delete File" + path);
    return true;
}

int64_t TDustvane::FileEntrySize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &entry)) return 0;
    return static_cast<int64_t>((static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
}

void TDustvane::OverwriteZeros(const std::wstring& path) {
    unsigned long openError = 0, error = 0;
    UniqueFile file = OpenForOverwrite(path, openError);
    if (file) {
        Block zeros{};
        error = OverwriteWith(file.get(), zeros);
    }
    RemoveWiped(path, file, openError);
    RaiseIfFailed(error);
}

void TDustvane::OverwriteRandom(const std::wstring& path, int repetitions) {
    unsigned long openError = 0, error = 0;
    UniqueFile file = OpenForOverwrite(path, openError);
    Block random, complement, second;
    for (int repetition = 0; file && !error && repetition < repetitions; ++repetition) {
        FillRandomBlocks(random.data(), complement.data(), second.data(), kBlockSize);
        for (const Block* block : {&random, &complement, &second}) {
            error = OverwriteWith(file.get(), *block);
            if (error) break;
        }
    }
    RemoveWiped(path, file, openError);
    RaiseIfFailed(error);
}

void TDustvane::RemoveWiped(const std::wstring& path, UniqueFile& file, unsigned long openError) {
    if (!file) RaiseIfFailed(openError ? openError : ERROR_INVALID_HANDLE);
    file.reset();
    std::wstring target = FolderOf(path) + L"$000000.tmp";
    // No replacing: a "$000000.tmp" that is already there is left alone and the file keeps its name.
    if (!MoveFileExW(LongPathForm(path).c_str(), LongPathForm(target).c_str(), 0)) target = path;
    DeleteFileW(LongPathForm(target).c_str());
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
        EraseFile(file);
        if (PathExists(file)) {
            MarkForDeletionAtRestart(file);
            WriteLog(survivorLine + file);
        }
    }
    // Parents were listed before their children: the reverse order removes the deepest first.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ShellDeleteFolder(*it);
    if (removeFolder) ShellDeleteFolder(folder);
}

void TDustvane::ShellDeleteFolder(const std::wstring& folder) {
    const std::wstring longPath = LongPathForm(folder);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryW(longPath.c_str());  // the link only
        return;
    }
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
    if (linkLeft) return;

    if (folder.size() < MAX_PATH) {
        std::wstring from = folder;
        from.append(2, L'\0');  // a list of one path, ended by two zeros
        SHFILEOPSTRUCTW operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.c_str();
        operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_RENAMEONCOLLISION | FOF_SILENT |
                           FOF_NOERRORUI | FOF_NORECURSION;
        SHFileOperationW(&operation);
    }
    // The shell cannot reach paths beyond its length limit; an emptied folder is removed directly.
    if (IsExistingFolder(folder)) RemoveDirectoryW(longPath.c_str());
}

}  // namespace sweepora

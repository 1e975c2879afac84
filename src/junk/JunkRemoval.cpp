#include "junk/JunkRemoval.h"

#include <windows.h>
#include <shellapi.h>

#include "shred/WipeFile.h"
#include "support/FileIdentity.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"

namespace sweepora {

namespace {

std::wstring NameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool RealShellDelete(const std::wstring& path, unsigned flags) {
    std::wstring from = path + L'\0';  // the list ends with a second zero
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = static_cast<FILEOP_FLAGS>(flags);
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

ShellDeleteCall shellDelete = &RealShellDelete;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The file the scan listed, opened to remove or rename it, only when it is that very entry: a link that
// reads as a plain file (Wine's file links) would lead the delete or the move to the file it points to.
UniqueFile OpenListedFile(const std::wstring& path, DWORD share) {
    DWORD error = 0;
    return OpenWalkedEntry(path, DELETE | FILE_READ_ATTRIBUTES, share, 0, error);
}

// Deletes the listed file through its own handle; false when it stays.
bool DeleteListedFile(const std::wstring& path) {
    UniqueFile file = OpenListedFile(path, kShareAll);
    if (!file) return false;
    const bool marked = DeleteOpenFile(file.get());
    const DWORD error = marked ? 0 : GetLastError();
    file.reset();
    SetLastError(error);
    return marked;
}

// The shell's delete with undo of one file, into the Recycle Bin, with its simple progress display. When the
// Bin cannot take the file (too large, the drive's Bin switched off) the shell would delete it for good
// without a word; the nuke warning makes it ask instead, and the file stays unless the user agrees there.
// Whatever the shell answers, the file still being where it was is no move.
bool RecycleFile(const std::wstring& path) {
    // Held open meanwhile, the entry checked is the one the shell moves.
    UniqueFile listed = OpenListedFile(path, kShareAll);
    if (!listed) return false;
    constexpr unsigned flags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SIMPLEPROGRESS |
                               FOF_NORECURSION | FOF_NORECURSEREPARSE;
    return shellDelete(path, flags) && !PathExists(path);
}

}  // namespace

ShellDeleteCall SetShellDeleteCall(ShellDeleteCall call) {
    ShellDeleteCall previous = shellDelete;
    shellDelete = call ? call : &RealShellDelete;
    return previous;
}

bool IsMoveTarget(const std::wstring& folder) { return IsFullPath(folder) && IsExistingFolder(folder); }

std::wstring FreeNameIn(const std::wstring& folder, const std::wstring& name) {
    std::wstring candidate = JoinPath(folder, name);
    size_t dot = name.find_last_of(L'.');
    // A leading dot (".profile") starts the name, not an extension.
    if (dot == 0 || dot == std::wstring::npos) dot = name.size();
    for (int number = 2; PathExists(candidate); ++number)
        candidate = JoinPath(folder, name.substr(0, dot) + L" (" + std::to_wstring(number) + L")" + name.substr(dot));
    return candidate;
}

namespace {

// A copy to the other volume, then the original deleted; when the original stays, so does nothing else.
bool MoveAcrossVolumes(const std::wstring& source, const std::wstring& target) {
    if (!CopyFileExW(source.c_str(), target.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS)) return false;
    if (DeleteListedFile(source)) return true;
    DWORD error = GetLastError();
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);  // the copy took a read-only mark along
    DeleteFileW(target.c_str());
    SetLastError(error);
    return false;
}

}  // namespace

bool MoveIntoFolder(const std::wstring& path, const std::wstring& folder) {
    // The file system's move refuses to replace what is there; a name taken meanwhile is tried anew.
    // On its own volume the file is renamed through the handle that showed it is the entry listed.
    const std::wstring source = LongPathForm(path);
    UniqueFile listed = OpenListedFile(path, FILE_SHARE_READ);
    if (!listed) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring target = LongPathForm(FreeNameIn(folder, NameOf(path)));
        if (RenameOpenFile(listed.get(), target)) return true;
        DWORD error = GetLastError();
        if (error == ERROR_NOT_SAME_DEVICE) {
            listed.reset();
            if (MoveAcrossVolumes(source, target)) return true;
            error = GetLastError();
            listed = OpenListedFile(path, FILE_SHARE_READ);
            if (!listed) return false;
        }
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool LinkOnTheWay(const std::wstring& root, const std::wstring& path) {
    const std::wstring base = ComparableFolderPath(root);
    const std::wstring full = ComparableFolderPath(path);
    if (full.empty()) return true;
    // From the first name below the root (or the drive) down to the file itself.
    size_t at = !base.empty() && IsSameOrBelow(full, base) ? base.size() : full.find(L'\\');
    while (at != std::wstring::npos && at < full.size()) {
        size_t next = full.find(L'\\', at + 1);
        if (next == std::wstring::npos) next = full.size();
        if (next > at + 1 && IsLink(full.substr(0, next))) return true;
        at = next;
    }
    return false;
}

namespace {

// RemoveJunkFile, with why a file that was there stays.
bool RemoveJunkFileSaying(const std::wstring& path, TJunkAction action, const std::wstring& folder,
                          const std::wstring& root, std::wstring& reason) {
    const bool deleting = action == TJunkAction::Delete || action == TJunkAction::DeleteForGood;
    // The path was found by a walk that entered no link; a folder on it swapped for one since then would
    // lead the removal elsewhere. The delete actions still take the row out: nothing was removed.
    if (LinkOnTheWay(root, path)) {
        reason = L"a folder on its way is now a link";
        return deleting;
    }
    if (!IsExistingFile(path)) return deleting;
    switch (action) {
        case TJunkAction::Delete:
            if (!DeleteListedFile(path)) reason = L"in use or not allowed";
            return true;
        case TJunkAction::DeleteForGood:
            WipeFile(path, {}, &reason);
            return true;
        case TJunkAction::Recycle:
            if (RecycleFile(path)) return true;
            reason = L"the Recycle Bin did not take it";
            return false;
        case TJunkAction::MoveTo:
            if (IsMoveTarget(folder) && !LiesIn(path, folder) && MoveIntoFolder(path, folder)) return true;
            reason = L"it could not be moved";
            return false;
    }
    return false;
}

}  // namespace

bool LiesIn(const std::wstring& path, const std::wstring& folder) {
    const std::wstring parent = ComparableFolderPath(FolderOf(path)), target = ComparableFolderPath(folder);
    if (IsSameOrBelow(parent, target)) return true;
    const std::wstring realParent = FinalFolderPath(parent), realTarget = FinalFolderPath(target);
    return !realParent.empty() && IsSameOrBelow(realParent, realTarget);
}

bool RemoveJunkFile(const std::wstring& path, TJunkAction action, const std::wstring& folder,
                    const std::wstring& root, std::wstring* stayReason) {
    std::wstring reason;
    const bool taken = RemoveJunkFileSaying(path, action, folder, root, reason);
    if (stayReason) *stayReason = std::move(reason);
    return taken;
}

}  // namespace sweepora

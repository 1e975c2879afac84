#include "wipe/LeftoverWipeFolders.h"

#include <windows.h>

#include <optional>

#include "support/FolderEntries.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "wipe/WipeDrives.h"
#include "wipe/WipeFolders.h"

namespace sweepora {

namespace {

enum class Outcome { Settled, Later };

// A fill file as the wipe makes it: a plain file with one name (no link to another), hidden, and no larger
// than its kind is ever written.
bool IsFillFile(const std::wstring& name, const BY_HANDLE_FILE_INFORMATION& info) {
    if (!IsFillFileName(name) || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || info.nNumberOfLinks != 1)
        return false;
    const uint64_t size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return size <= (name[0] == L's' ? kSmallFillFileBytes : kMaxFillFileBytes);
}

// A listed name of folder opened for its removal, nobody else holding it, when it is a fill file; empty
// otherwise.
UniqueFile OpenFillFile(const std::wstring& folder, const std::wstring& name) {
    if (!IsFillFileName(name)) return {};  // which also keeps any name that is not a single name off the path
    UniqueFile file(CreateFileW(LongPathForm(JoinPath(folder, name)).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info) || !IsFillFile(name, info)) return {};
    return file;
}

// Marks what the handle holds for deletion; it goes when the handle closes.
bool DeleteOnClose(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

// The folder itself, never what a link in its place leads to.
UniqueFile OpenFolder(const std::wstring& folder, DWORD access, DWORD sharing) {
    return UniqueFile(CreateFileW(LongPathForm(folder).c_str(), access | SYNCHRONIZE, sharing, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Whether an open folder is a plain folder (no link) that is the one recorded.
bool IsRecordedFolder(HANDLE folder, const FileIdentity& recorded) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(folder, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY &&
           IdentityOf(folder) == recorded;
}

// The names in a folder but "." and ".."; nullopt when it cannot be listed. A name that is not one name is
// among them: it is no fill file's, so it keeps the folder whole.
std::optional<std::vector<std::wstring>> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    auto add = [&names](const WIN32_FIND_DATAW& entry) {
        names.push_back(entry.cFileName);
        return true;
    };
    const DWORD error = ListFolderEntries(LongPathForm(JoinPath(folder, L"*")), add, add);
    return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? std::optional(names) : std::nullopt;
}

Outcome RemoveIfLeftover(const std::wstring& folder, std::vector<std::wstring>& removed) {
    // A record is outside data like any other: it names a folder of ours at a volume's root, or nothing.
    std::optional<FileIdentity> recorded = RecordedIdentity(folder);
    const std::wstring root = FolderOf(folder);
    if (!recorded || !IsFullPath(folder) || !IsWipeFolderName(folder.substr(root.size()))) return Outcome::Settled;
    const std::wstring volume = VolumeRootOf(root);
    if (!volume.empty() && volume != root) return Outcome::Settled;
    if (volume.empty() || !WipeRefusal(root).empty()) return Outcome::Later;  // a drive away, or one that takes no change now
    if (WipeLock::IsTaken(root)) return Outcome::Later;  // its run may be filling it now

    // Held without sharing its deletion, the folder cannot be renamed or replaced while it is looked at.
    UniqueFile held = OpenFolder(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!held) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Outcome::Settled : Outcome::Later;
    }
    if (!IsRecordedFolder(held.get(), *recorded)) return Outcome::Settled;  // not ours to look into

    std::optional<std::vector<std::wstring>> names = NamesIn(folder);
    if (!names) return Outcome::Later;
    // Every file is looked at before any goes: one that is not a fill file keeps the folder whole.
    for (const std::wstring& name : *names)
        if (!OpenFillFile(folder, name)) return Outcome::Settled;
    for (const std::wstring& name : *names) {
        // Looked at again as it goes: one changed meanwhile stays with what is left.
        UniqueFile file = OpenFillFile(folder, name);
        if (!file || !DeleteOnClose(file.get())) return Outcome::Settled;
    }
    // The folder's own deletion needs a handle that shares it; it is asked what it is once more.
    held.reset();
    UniqueFile emptied = OpenFolder(folder, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (emptied && IsRecordedFolder(emptied.get(), *recorded) && DeleteOnClose(emptied.get())) {
        emptied.reset();
        removed.push_back(folder);
    }
    return Outcome::Settled;
}

}  // namespace

std::vector<std::wstring> RemoveLeftoverWipeFolders() {
    std::vector<std::wstring> removed;
    for (const std::wstring& folder : RecordedWipeFolders())
        if (RemoveIfLeftover(folder, removed) == Outcome::Settled) ForgetWipeFolder(folder);
    return removed;
}

}  // namespace sweepora

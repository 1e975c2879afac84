#include "wipe/LeftoverWipeFolders.h"

#include <windows.h>

#include <optional>

#include "support/FolderEntries.h"
#include "support/Handles.h"
#include "support/FileIdentity.h"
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
    // Opened as the entry that was listed: a link (which Wine shows as a plain file) leads elsewhere.
    DWORD error = 0;
    UniqueFile file = OpenWalkedEntry(JoinPath(folder, name), DELETE | FILE_READ_ATTRIBUTES, 0,
                                      FILE_FLAG_OPEN_REPARSE_POINT, error);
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

// Whether an open folder is a plain folder (no link) that is the one expected.
bool IsFolderOf(HANDLE folder, const FileIdentity& expected) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(folder, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY &&
           IdentityOf(folder) == expected;
}

// The names in a folder but "." and "..", and whether any is a link (which the wipe never makes; Wine shows
// a folder link as one in the listing alone, not to its open handle). A name that is not one name is among
// them: it is no fill file's, so it keeps the folder whole.
struct Listing {
    std::vector<std::wstring> names;
    bool links = false;
};

// nullopt when the folder cannot be listed.
std::optional<Listing> ListingOf(const std::wstring& folder) {
    Listing listing;
    auto add = [&listing](const WIN32_FIND_DATAW& entry) {
        listing.names.push_back(entry.cFileName);
        listing.links = listing.links || IsLinkEntry(entry);
        return true;
    };
    const DWORD error = ListFolderEntries(LongPathForm(JoinPath(folder, L"*")), add, add);
    return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? std::optional(listing) : std::nullopt;
}

// Deletes an emptied folder that is still the one expected. Its deletion needs a handle that shares it, so
// it is asked what it is once more.
bool DeleteEmptiedFolder(const std::wstring& folder, const FileIdentity& expected) {
    UniqueFile emptied = OpenFolder(folder, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return emptied && IsFolderOf(emptied.get(), expected) && DeleteOnClose(emptied.get());
}

// A subfolder of small files, held without sharing its deletion from its check until its removal, so that
// it cannot be renamed or replaced meanwhile.
struct HeldSmallFilesFolder {
    std::wstring path;
    UniqueFile handle;
    FileIdentity identity;
    std::optional<Listing> listing;  // nullopt when it cannot be listed
};

// A listed name of folder, held, when it is a subfolder of small files as the wipe makes them: a plain
// hidden folder holding no more small files than the wipe puts in one, and nothing else. nullopt otherwise.
std::optional<HeldSmallFilesFolder> HoldSmallFilesFolder(const std::wstring& folder, const std::wstring& name) {
    if (!IsSmallFilesFolderName(name)) return std::nullopt;
    HeldSmallFilesFolder held{JoinPath(folder, name), {}, {}, {}};
    held.handle = OpenFolder(held.path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
    BY_HANDLE_FILE_INFORMATION info{};
    std::optional<FileIdentity> identity = held.handle ? IdentityOf(held.handle.get()) : std::nullopt;
    if (!identity || !GetFileInformationByHandle(held.handle.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN)) !=
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
        return std::nullopt;
    held.identity = *identity;
    held.listing = ListingOf(held.path);
    if (!held.listing) return held;
    if (held.listing->links || held.listing->names.size() > kSmallFilesPerFolder) return std::nullopt;
    for (const std::wstring& file : held.listing->names)
        if (file[0] != L's' || !OpenFillFile(held.path, file)) return std::nullopt;
    return held;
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
    if (!IsFolderOf(held.get(), *recorded)) return Outcome::Settled;  // not ours to look into

    std::optional<Listing> listing = ListingOf(folder);
    if (!listing) return Outcome::Later;
    if (listing->links) return Outcome::Settled;
    // Every file, and every subfolder's, is looked at before any goes: one that is not a fill file, or a
    // subfolder that is not one of small files, keeps the folder whole.
    std::vector<HeldSmallFilesFolder> subfolders;
    std::vector<std::pair<std::wstring, std::wstring>> files;  // folder and name
    for (const std::wstring& name : listing->names) {
        if (IsSmallFilesFolderName(name)) {
            std::optional<HeldSmallFilesFolder> subfolder = HoldSmallFilesFolder(folder, name);
            if (!subfolder) return Outcome::Settled;
            if (!subfolder->listing) return Outcome::Later;
            subfolders.push_back(std::move(*subfolder));
        } else if (OpenFillFile(folder, name)) {
            files.emplace_back(folder, name);
        } else {
            return Outcome::Settled;
        }
    }
    for (const HeldSmallFilesFolder& subfolder : subfolders)
        for (const std::wstring& name : subfolder.listing->names) files.emplace_back(subfolder.path, name);
    for (const auto& [in, name] : files) {
        // Looked at again as it goes: one changed meanwhile stays with what is left.
        UniqueFile file = OpenFillFile(in, name);
        if (!file || !DeleteOnClose(file.get())) return Outcome::Settled;
    }
    for (HeldSmallFilesFolder& subfolder : subfolders) {
        subfolder.handle.reset();
        if (!DeleteEmptiedFolder(subfolder.path, subfolder.identity)) return Outcome::Settled;
    }
    held.reset();
    if (DeleteEmptiedFolder(folder, *recorded)) removed.push_back(folder);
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

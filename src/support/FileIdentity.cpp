#include "support/FileIdentity.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "support/FileOverwrite.h"
#include "support/MeaninglessName.h"
#include "support/Paths.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

BeforeOpenHook& BeforeOpen() {
    static BeforeOpenHook hook;
    return hook;
}

// Where an open file or folder really is, as the system gives it: through a link, that is where the link
// leads; names as they are on the disk. The final path names the volume by its drive and is quick to get;
// where the system cannot give it (Wine, for a path longer than MAX_PATH), the volume's serial number and
// the path from the volume's root stand for it. The folder and its entry are compared in one of the two.
bool FinalPlaceOf(HANDLE handle, std::wstring& place) {
    place.assign(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, place.data(), static_cast<DWORD>(place.size()), 0);
    if (length >= place.size()) {
        place.assign(length + 1, L'\0');
        length = GetFinalPathNameByHandleW(handle, place.data(), static_cast<DWORD>(place.size()), 0);
    }
    if (length == 0 || length >= place.size()) return false;
    place.resize(length);
    return true;
}
bool RootPlaceOf(HANDLE handle, std::wstring& place) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    // Most paths fit the first buffer; the second holds the longest path a volume can hold.
    std::vector<uint8_t> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, name, static_cast<DWORD>(buffer.size()))) {
        if (GetLastError() != ERROR_MORE_DATA) return false;
        buffer.assign(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t), 0);
        name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
        if (!GetFileInformationByHandleEx(handle, FileNameInfo, name, static_cast<DWORD>(buffer.size()))) return false;
    }
    if (name->FileNameLength == 0) return false;
    place = std::to_wstring(info.dwVolumeSerialNumber) + L":" +
            std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t));
    return true;
}

std::wstring LastNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The entry's name as its folder lists it: a short (8.3) spelling gives the long name. (Wine expands short
// names only in a path without the "\\?\" prefix, which a path shorter than MAX_PATH can do without.)
std::wstring ListedNameOf(const std::wstring& longPath) {
    // Only a short name has a "~"; asking costs a look through the folder.
    if (LastNameOf(longPath).find(L'~') == std::wstring::npos) return LastNameOf(longPath);
    std::wstring ask = longPath;
    if (ask.rfind(L"\\\\?\\", 0) == 0 && ask.rfind(L"\\\\?\\UNC\\", 0) != 0 && ask.size() - 4 < MAX_PATH) ask.erase(0, 4);
    DWORD size = GetLongPathNameW(ask.c_str(), nullptr, 0);
    if (size != 0) {
        std::wstring listed(size, L'\0');
        DWORD length = GetLongPathNameW(ask.c_str(), listed.data(), size);
        if (length != 0 && length < size) {
            listed.resize(length);
            return LastNameOf(listed);
        }
    }
    return LastNameOf(longPath);
}

// Win32 takes a name with its trailing dots and blanks cut off for the same name, and Wine gives the
// handle's name so cut: the names are compared without them.
std::wstring WithoutTrailingDots(std::wstring name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    return name;
}

// True when the open folder lists nothing but itself and its parent. It is read through the handle that
// removes it: a second open of the folder would be refused (Wine's listing shares no delete access).
bool HoldsNoEntry(HANDLE folder) {
    alignas(8) uint8_t buffer[4096];
    auto info = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, info, buffer, sizeof(buffer))) {
        info = FileIdBothDirectoryInfo;
        for (auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer);;
             entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<const uint8_t*>(entry) +
                                                                    entry->NextEntryOffset)) {
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") return false;
            if (entry->NextEntryOffset == 0) break;
        }
    }
    return GetLastError() == ERROR_NO_MORE_FILES;
}

std::wstring WithoutTrailingSlashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'\\') path.pop_back();
    return path;
}

}  // namespace

BeforeOpenHook SetBeforeOpenHook(BeforeOpenHook hook) { return std::exchange(BeforeOpen(), std::move(hook)); }

UniqueFile OpenWalkedEntry(const std::wstring& path, DWORD access, DWORD share, DWORD flags, DWORD& error) {
    // The long form keeps names that end in a dot or a blank, in the folder's path too.
    const std::wstring longPath = LongPathForm(path);
    // The folder is opened first: the entry, opened after it, must be found inside that very folder.
    UniqueFile folder(CreateFileW(FolderOf(longPath).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (BeforeOpen()) BeforeOpen()(path);
    UniqueFile entry(CreateFileW(longPath.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!entry) {
        error = GetLastError();
        return entry;
    }
    // Both places come in one spelling. What cannot be told is not taken for the entry either.
    std::wstring folderPlace, place;
    bool told = folder && FinalPlaceOf(folder.get(), folderPlace) && FinalPlaceOf(entry.get(), place);
    if (!told) told = folder && RootPlaceOf(folder.get(), folderPlace) && RootPlaceOf(entry.get(), place);
    if (!told || !SameText(WithoutTrailingDots(place),
                           WithoutTrailingDots(JoinPath(folderPlace, ListedNameOf(longPath))))) {
        entry.reset();
        error = kLeadsElsewhere;
        return entry;
    }
    error = 0;
    return entry;
}

FolderRemoval RemoveWalkedFolder(const std::wstring& folder) {
    const std::wstring longPath = LongPathForm(folder);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FolderRemoval::NothingThere;
    DWORD error = 0;
    UniqueFile handle = OpenWalkedEntry(folder, DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, error);
    if (!handle) {
        if (error == kLeadsElsewhere) return FolderRemoval::LeadsElsewhere;
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FolderRemoval::NothingThere
                                                                               : FolderRemoval::Stays;
    }
    // Windows refuses to remove a read-only folder: the mark goes first and comes back when the folder stays.
    // The delete itself is refused for a folder that holds anything.
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    if (readOnly) {
        basic.FileAttributes = attributes & ~FILE_ATTRIBUTE_READONLY;
        SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof(basic));
    }
    // An empty folder goes under a meaningless name first, so that its record and its parent's index keep
    // nothing of its own; it gets its name back when it stays. A folder that holds anything is not renamed.
    std::wstring renamed;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && HoldsNoEntry(handle.get()))
        renamed = RenameToMeaninglessName(handle.get(), WithoutTrailingSlashes(folder));
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition, sizeof(disposition))) {
        if (!renamed.empty()) RenameOpenFile(handle.get(), LongPathForm(WithoutTrailingSlashes(folder)));
        if (readOnly) {
            basic.FileAttributes = attributes;
            SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof(basic));
        }
        return FolderRemoval::Stays;
    }
    handle.reset();
    const std::wstring now = renamed.empty() ? longPath : LongPathForm(renamed);
    return GetFileAttributesW(now.c_str()) == INVALID_FILE_ATTRIBUTES ? FolderRemoval::Removed : FolderRemoval::Stays;
}

}  // namespace sweepora

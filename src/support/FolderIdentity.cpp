#include "support/FolderIdentity.h"

#include <windows.h>

#include "support/Handles.h"
#include "support/Paths.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

UniqueFile OpenToRead(const std::wstring& path) {
    return UniqueFile(CreateFileW(LongPathForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::wstring FinalPathOf(HANDLE handle) {
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length >= final.size()) {
        final.assign(length + 1, L'\0');
        length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    }
    if (length == 0 || length >= final.size()) return {};
    final.resize(length);
    return ComparableFolderPath(final);
}

bool Same(const std::wstring& a, const std::wstring& b) { return !a.empty() && SameText(a, b); }
bool Below(const std::wstring& path, const std::wstring& folder) {
    return !path.empty() && !folder.empty() && path.size() > folder.size() && IsSameOrBelow(path, folder);
}

}  // namespace

FolderIdentity FolderIdentity::Of(const std::wstring& path) {
    FolderIdentity identity;
    identity.path = path;
    identity.full = ComparableFolderPath(path);
    if (identity.full.empty()) return identity;
    // First as the walkers open it (trailing dots kept), then as Windows normalises it.
    UniqueFile handle = IsFullPath(path) ? OpenToRead(path) : UniqueFile();
    if (!handle) handle = OpenToRead(identity.full);
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle && GetFileInformationByHandle(handle.get(), &information)) {
        identity.exists = true;
        identity.volume = information.dwVolumeSerialNumber;
        identity.fileId = (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
        identity.longForm = FinalPathOf(handle.get());
        if (identity.longForm.empty()) identity.longForm = identity.full;
        return identity;
    }
    // A missing path leads where the nearest existing folder above it leads.
    std::wstring rest;
    for (std::wstring above = ParentFolder(identity.full); !above.empty(); above = ParentFolder(above)) {
        rest = identity.full.substr(above.size() + (above.back() == L'\\' ? 0 : 1));
        UniqueFile parent = OpenToRead(above);
        if (!parent) continue;
        const std::wstring resolved = FinalPathOf(parent.get());
        if (!resolved.empty()) identity.longForm = JoinPath(resolved, rest);
        break;
    }
    if (identity.longForm.empty()) identity.longForm = identity.full;
    return identity;
}

bool FolderIdentity::SameAs(const FolderIdentity& other) const {
    if (exists && other.exists && volume == other.volume && fileId == other.fileId) return true;
    for (const std::wstring* mine : {&full, &longForm})
        for (const std::wstring* theirs : {&other.full, &other.longForm})
            if (Same(*mine, *theirs)) return true;
    return false;
}

bool FolderIdentity::LiesBelow(const FolderIdentity& other) const {
    for (const std::wstring* mine : {&full, &longForm})
        for (const std::wstring* theirs : {&other.full, &other.longForm})
            if (Below(*mine, *theirs)) return true;
    return false;
}

}  // namespace sweepora

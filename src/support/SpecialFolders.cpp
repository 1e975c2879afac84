#include "support/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <map>
#include <mutex>

#include "support/Paths.h"

namespace sweepora {

namespace {

std::mutex& OverridesLock() {
    static std::mutex lock;
    return lock;
}

std::map<int, std::wstring>& Overrides() {
    static std::map<int, std::wstring> overrides;
    return overrides;
}

}  // namespace

std::wstring SpecialFolderPath(int folderId) {
    {
        std::lock_guard guard(OverridesLock());
        if (auto it = Overrides().find(folderId); it != Overrides().end()) return it->second;
    }
    if (folderId == kTempFolder) {
        wchar_t buffer[MAX_PATH + 1] = {};
        DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
        if (length == 0 || length > MAX_PATH) return {};
        return WithoutTrailingSeparator(std::wstring(buffer, length));
    }
    if (const GUID* known = folderId == kDownloadsFolder ? &FOLDERID_Downloads
                            : folderId == kLocalLowFolder ? &FOLDERID_LocalAppDataLow
                            : folderId == kPublicFolder   ? &FOLDERID_Public
                            : folderId == kOneDriveFolder ? &FOLDERID_SkyDrive
                                                          : nullptr) {
        PWSTR path = nullptr;
        HRESULT result = SHGetKnownFolderPath(*known, 0, nullptr, &path);
        std::wstring folder = SUCCEEDED(result) && path ? WithoutTrailingSeparator(path) : std::wstring();
        CoTaskMemFree(path);
        return folder;
    }
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, folderId, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
    return WithoutTrailingSeparator(buffer);
}

void OverrideSpecialFolder(int folderId, const std::wstring& path) {
    std::lock_guard guard(OverridesLock());
    Overrides()[folderId] = WithoutTrailingSeparator(path);
}

void ClearSpecialFolderOverrides() {
    std::lock_guard guard(OverridesLock());
    Overrides().clear();
}

}  // namespace sweepora

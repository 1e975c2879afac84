#include "engine/GuardedFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

bool IsGuardedFolder(const std::wstring& folder) {
    std::wstring full = FullPathOf(folder);
    if (full.empty() || IsVolumeRoot(full)) return true;
    // An existing folder also by its long names, where it leads on the disk (a short 8.3 name is the same
    // folder).
    const std::wstring longForm = FinalFolderPath(folder);
    if (!longForm.empty() && IsVolumeRoot(longForm)) return true;
    auto same = [&](const std::wstring& path) {
        if (path.empty()) return false;
        if (SameText(full, FullPathOf(path))) return true;
        if (longForm.empty()) return false;
        const std::wstring other = FinalFolderPath(path);
        return !other.empty() && SameText(longForm, other);
    };
    for (int guarded : {CSIDL_PROFILE, CSIDL_WINDOWS, CSIDL_SYSTEM})
        if (same(SpecialFolderPath(guarded))) return true;
    // Program Files from the environment: asking the shell for it writes registry keys on the way.
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        wchar_t value[MAX_PATH * 2];
        DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
        if (length > 0 && length < MAX_PATH * 2 && same(std::wstring(value, length))) return true;
    }
    return false;
}

bool IsFolderToWorkIn(const std::wstring& folder) {
    return IsFullPath(folder) && IsExistingFolder(folder) && !IsGuardedFolder(folder);
}

}  // namespace sweepora

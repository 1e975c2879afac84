#include "engine/GuardedFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// "C:\" or "\\server\share": the top of a volume.
bool IsVolumeRoot(const std::wstring& full) {
    if (full.size() <= 3) return true;
    if (full.rfind(L"\\\\", 0) != 0) return false;
    size_t share = full.find(L'\\', 2);
    return share == std::wstring::npos || full.find(L'\\', share + 1) == std::wstring::npos;
}

}  // namespace

bool IsGuardedFolder(const std::wstring& folder) {
    std::wstring full = FullPathOf(folder);
    if (full.empty() || IsVolumeRoot(full)) return true;
    auto same = [&full](const std::wstring& path) { return !path.empty() && SameText(full, FullPathOf(path)); };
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

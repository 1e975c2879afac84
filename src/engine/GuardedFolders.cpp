#include "engine/GuardedFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "support/Paths.h"
#include "support/TextCase.h"
#include "ui/SpecialFolders.h"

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
    for (int guarded : {CSIDL_PROFILE, CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES,
                        CSIDL_PROGRAM_FILESX86}) {
        std::wstring path = ui::SpecialFolderPath(guarded);
        if (!path.empty() && SameText(full, FullPathOf(path))) return true;
    }
    return false;
}

}  // namespace sweepora

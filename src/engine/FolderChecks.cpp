/*
 * Admits a folder for cleaning only after ruling out partial or absent paths, drive roots and
 * three shell folders.
 */
#include "engine/FolderChecks.h"

#include <shlobj.h>

#include "support/Paths.h"
#include "support/TextCase.h"
#include "ui/SpecialFolders.h"

namespace sweepora {

bool IsFolderToClean(const std::wstring& path) {
    if (!IsFullPath(path) || !IsExistingFolder(path)) return false;
    // "C:\Windows\" is cut to "C:\Windows" for the comparisons below; "C:\" stays whole.
    std::wstring folder = path;
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    if (folder.size() <= 3) return false;  // a drive's root
    for (int kept : {CSIDL_PROFILE, CSIDL_WINDOWS, CSIDL_SYSTEM})
        if (SameText(folder, ui::SpecialFolderPath(kept))) return false;
    return true;
}

}  // namespace sweepora

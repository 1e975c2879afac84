/*
 * Makes a randomly named folder, hands out numbered paths in it and takes it away again. An empty
 * path_ stands for no folder: NextName then gives nothing and Remove has nothing to do.
 */
#include "support/TransitFolder.h"

#include <windows.h>

#include <cwchar>

#include "support/FastRandom.h"
#include "support/Paths.h"

namespace sweepora {

TransitFolder::TransitFolder(const std::wstring& parent) {
    FastRandom random;
    for (int attempt = 0; attempt < 4; ++attempt) {
        wchar_t name[16];
        std::swprintf(name, 16, L"$%08X.tmp", static_cast<unsigned>(random.Next()));
        std::wstring path = JoinPath(parent, name);
        // A name that is already there (anyone's) is never used.
        if (CreateDirectoryW(LongPathForm(path).c_str(), nullptr)) {
            path_ = std::move(path);
            return;
        }
        // Only a name clash earns another try, up to four in all; after any other failure path_
        // stays empty.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

std::wstring TransitFolder::NextName() {
    if (path_.empty()) return {};
    return path_ + L"\\" + std::to_wstring(next_++);
}

void TransitFolder::Remove() {
    if (path_.empty()) return;
    const std::wstring longPath = LongPathForm(path_);
    if (!RemoveDirectoryW(longPath.c_str())) MoveFileExW(longPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    path_.clear();
}

}  // namespace sweepora

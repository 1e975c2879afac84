#include "junk/JunkRemoval.h"

#include <windows.h>
#include <shellapi.h>

#include "shred/WipeFile.h"
#include "support/Paths.h"

namespace sweepora {

namespace {

std::wstring NameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The shell's delete with undo of one file, into the Recycle Bin, with its simple progress display.
bool RecycleFile(const std::wstring& path) {
    std::wstring from = path + L'\0';  // the list ends with a second zero
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NORECURSION |
                       FOF_NORECURSEREPARSE;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

}  // namespace

bool IsMoveTarget(const std::wstring& folder) { return IsFullPath(folder) && IsExistingFolder(folder); }

std::wstring FreeNameIn(const std::wstring& folder, const std::wstring& name) {
    std::wstring candidate = JoinPath(folder, name);
    size_t dot = name.find_last_of(L'.');
    // A leading dot (".profile") starts the name, not an extension.
    if (dot == 0 || dot == std::wstring::npos) dot = name.size();
    for (int number = 2; PathExists(candidate); ++number)
        candidate = JoinPath(folder, name.substr(0, dot) + L" (" + std::to_wstring(number) + L")" + name.substr(dot));
    return candidate;
}

bool MoveIntoFolder(const std::wstring& path, const std::wstring& folder) {
    // The file system's move refuses to replace what is there; a name taken meanwhile is tried anew.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring target = FreeNameIn(folder, NameOf(path));
        if (MoveFileExW(LongPathForm(path).c_str(), LongPathForm(target).c_str(), MOVEFILE_COPY_ALLOWED)) return true;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool RemoveJunkFile(const std::wstring& path, TJunkAction action, const std::wstring& folder) {
    switch (action) {
        case TJunkAction::Delete:
            if (IsExistingFile(path)) DeleteFileW(LongPathForm(path).c_str());
            return true;
        case TJunkAction::DeleteForGood:
            if (IsExistingFile(path)) WipeFile(path);
            return true;
        case TJunkAction::Recycle:
            return IsExistingFile(path) && RecycleFile(path);
        case TJunkAction::MoveTo:
            return IsExistingFile(path) && IsMoveTarget(folder) && MoveIntoFolder(path, folder);
    }
    return false;
}

}  // namespace sweepora

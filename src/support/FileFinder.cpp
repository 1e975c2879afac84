#include "support/FileFinder.h"

#include "support/Handles.h"
#include "support/Paths.h"

namespace sweepora {

bool TFileFinder::Search() {
    abort_ = false;
    if (RootPath.empty()) return false;
    bool complete = Walk(RootPath);
    return complete && !abort_;
}

std::vector<TFoundItem> TFileFinder::FindAll() {
    std::vector<TFoundItem> found;
    auto previous = std::move(OnFound);
    OnFound = [&found](const TFoundItem& item) { found.push_back(item); };
    Search();
    OnFound = std::move(previous);
    return found;
}

bool TFileFinder::Walk(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    // Large fetches and no short names: the walk is dominated by listing calls.
    UniqueFind find(FindFirstFileExW(JoinPath(LongPathForm(folder), L"*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;  // an empty root volume lists nothing, which is no error
    }
    bool complete = true;
    std::vector<std::wstring> subfolders;
    do {
        if (abort_) return false;
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        TFoundItem item;
        item.Path = JoinPath(folder, name);
        item.Attributes = entry.dwFileAttributes;
        item.Size = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        item.LastWriteTime = entry.ftLastWriteTime;
        item.IsLink = IsLinkEntry(entry);
        if (item.IsFolder()) {
            if (SkipHiddenSystemFolders && (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
            if (ListFolders && OnFound) OnFound(item);
            if (IncludeSubfolders && !item.IsLink && (!EnterFolder || EnterFolder(item)))
                subfolders.push_back(std::move(item.Path));
        } else if (ListFiles && (FileMasks.empty() || MatchesAnyMask(name, FileMasks))) {
            if (OnFound) OnFound(item);
        }
    } while (FindNextFileW(find.get(), &entry));
    if (GetLastError() != ERROR_NO_MORE_FILES) complete = false;
    find.reset();

    if (!complete && StopOnError) return false;
    for (const auto& subfolder : subfolders) {
        if (abort_) return false;
        if (!Walk(subfolder)) {
            complete = false;
            if (StopOnError || abort_) return false;
        }
    }
    return complete;
}

}  // namespace sweepora

#include "support/FileFinder.h"

#include <deque>

#include "support/Paths.h"

namespace sweepora {

bool TFileFinder::Search() {
    // Cleared here, so an Abort made before the search starts has no effect on it.
    abort_ = false;
    if (RootPath.empty()) {
        if (OnFolder) OnFolder(RootPath);
        return false;
    }
    bool complete = BreadthFirst ? WalkBreadthFirst() : WalkDepthFirst();
    return complete && !abort_;
}

std::vector<TFoundItem> TFileFinder::FindAll() {
    std::vector<TFoundItem> found;
    // The caller's OnFound is set aside while a collector takes its place, so it is not called for
    // these entries. Search's result is dropped: after a failure or an abort the list holds what
    // was found until then.
    auto previous = std::move(OnFound);
    OnFound = [&found](const TFoundItem& item) { found.push_back(item); };
    Search();
    OnFound = std::move(previous);
    return found;
}

bool TFileFinder::ListFolder(const std::wstring& folder, std::vector<std::wstring>& subfolders) {
    if (OnFolder) OnFolder(folder);
    TFoundItem item;
    item.Folder = folder;
    if (!item.Folder.empty() && item.Folder.back() == L'\\') item.Folder.pop_back();
    // A folder that is skipped is neither reported nor entered; a file is reported when it fits the masks.
    auto skipped = [this](const WIN32_FIND_DATAW& entry) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return SkipHiddenSystemFolders && (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        return !ListFiles || (!FileMasks.empty() && !MatchesAnyMask(entry.cFileName, FileMasks));
    };
    auto onEntry = [&](const WIN32_FIND_DATAW& entry) {
        if (abort_) return false;
        if (skipped(entry)) return true;
        item.Data = entry;
        item.Path = JoinPath(folder, entry.cFileName);
        item.Attributes = entry.dwFileAttributes;
        item.Size = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        item.IsLink = IsLinkEntry(entry);
        if (item.IsFolder()) {
            // Queued before it is reported, so that what a caller does with the report cannot change it.
            if (IncludeSubfolders && !item.IsLink && (!EnterFolder || EnterFolder(item)))
                subfolders.push_back(item.Path);
            if (ListFolders && OnFound) OnFound(item);
        } else if (OnFound) {
            OnFound(item);
        }
        return true;
    };
    auto onUnusable = [&](const WIN32_FIND_DATAW& entry) {
        const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (OnUnusable && !abort_ && !skipped(entry) && (!isFolder || ListFolders))
            OnUnusable({item.Folder, entry.cFileName, entry.dwFileAttributes});
    };
    const DWORD error = ListFolderEntries(JoinPath(LongPathForm(folder), L"*"), onEntry, onUnusable);
    // An empty root volume lists nothing, which is no error.
    return !abort_ && (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND);
}

bool TFileFinder::WalkDepthFirst() {
    // The folders still to be entered, one list per level, on the heap: a tree thousands of levels deep
    // must not use up the thread's stack.
    struct Level {
        std::vector<std::wstring> subfolders;
        size_t next = 0;
    };
    std::vector<Level> levels(1);
    bool complete = ListFolder(RootPath, levels.back().subfolders);
    if (!complete && (StopOnError || abort_)) return false;
    while (!levels.empty()) {
        if (abort_) return false;
        // This reference is valid only until the push_back below, which may move the levels. The
        // folder's name is therefore moved out first. With A and B in the root and A1 in A, the
        // order is root, A, A1, B.
        Level& level = levels.back();
        if (level.next == level.subfolders.size()) {
            levels.pop_back();
            continue;
        }
        std::wstring folder = std::move(level.subfolders[level.next++]);
        Level inner;
        if (!ListFolder(folder, inner.subfolders)) {
            complete = false;
            if (StopOnError || abort_) return false;
        }
        levels.push_back(std::move(inner));
    }
    return complete;
}

bool TFileFinder::WalkBreadthFirst() {
    std::deque<std::wstring> queue{RootPath};
    std::vector<std::wstring> subfolders;
    bool complete = true;
    while (!queue.empty() && !abort_) {
        std::wstring folder = std::move(queue.front());
        queue.pop_front();
        subfolders.clear();
        if (!ListFolder(folder, subfolders)) {
            complete = false;
            if (StopOnError) return false;
        }
        // Appending at the back finishes one depth before the next: root, A, B, then A1.
        for (auto& subfolder : subfolders) queue.push_back(std::move(subfolder));
    }
    return complete && !abort_;
}

}  // namespace sweepora

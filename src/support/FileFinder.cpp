/*
 * Walks a folder tree and reports its entries through callbacks. Search picks one of two walks,
 * and both call ListFolder, which reports one folder's entries and collects the subfolders to
 * enter next. A false from ListFolder means failure or abort, so the walks check abort_ to tell
 * them apart. Unless StopOnError is set, a failed folder only makes the final result false and the
 * walk goes on.
 */
#include "support/FileFinder.h"

#include <deque>

#include "support/Handles.h"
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
    // An alias into item: each FindNextFileW refills item.Data directly, and the other fields are
    // derived from it again. Only Folder stays the same for the whole listing.
    WIN32_FIND_DATAW& entry = item.Data;
    // Large fetches and no short names: the walk is dominated by listing calls.
    UniqueFind find(FindFirstFileExW(JoinPath(LongPathForm(folder), L"*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;  // an empty root volume lists nothing, which is no error
    }
    item.Folder = folder;
    // A root of "C:\" gives the Folder "C:", while Path is still joined from the folder as given.
    if (!item.Folder.empty() && item.Folder.back() == L'\\') item.Folder.pop_back();
    do {
        if (abort_) return false;
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        item.Path = JoinPath(folder, name);
        item.Attributes = entry.dwFileAttributes;
        item.Size = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        item.IsLink = IsLinkEntry(entry);
        if (item.IsFolder()) {
            if (SkipHiddenSystemFolders && (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
            // Queued before it is reported, so that what a caller does with the report cannot change it.
            if (IncludeSubfolders && !item.IsLink && (!EnterFolder || EnterFolder(item)))
                subfolders.push_back(item.Path);
            // Links and folders refused by EnterFolder are reported here too; they are just not
            // queued.
            if (ListFolders && OnFound) OnFound(item);
        } else if (ListFiles && (FileMasks.empty() || MatchesAnyMask(name, FileMasks))) {
            if (OnFound) OnFound(item);
        }
    } while (FindNextFileW(find.get(), &entry));
    // The loop ends normally only when FindNextFileW fails, and its error code tells the end of
    // the listing from a broken one.
    return GetLastError() == ERROR_NO_MORE_FILES;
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

#pragma once
// The recursive file finder that the engine, the rule cleaner, the junk scan and the file search component
// share: walks a root folder (and, if asked, every folder below it), hidden and system entries included,
// depth first or breadth first, and reports what it finds.
// Only entries whose names are single names are reported (see FolderEntries.h).
// It never enters a reparse point (symbolic link, junction, mount point): such a folder is reported as a
// folder of its own, so that a deleting caller removes the link and never what it points to.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/FolderEntries.h"
#include "support/MaskMatch.h"

namespace sweepora {

struct TFoundItem {
    std::wstring Path;  // root + the names below it, as the caller would write it (no "\\?\")
    DWORD Attributes = 0;
    uint64_t Size = 0;
    bool IsFolder() const { return (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsLink = false;  // a reparse point that was not entered
    // The listing's own record of the entry (name, attributes, sizes, times).
    WIN32_FIND_DATAW Data{};
    // The folder the entry was found in, as it was walked (root + the names below it), without a separator.
    std::wstring Folder;
};

class TFileFinder {
public:
    std::wstring RootPath;
    bool IncludeSubfolders = true;
    bool ListFiles = true;
    bool ListFolders = true;
    // Masks that a file's name must match (one of them); empty: every file. Folders are not tested.
    std::vector<TMask> FileMasks;
    // When set, hidden or system subfolders are neither reported nor entered.
    bool SkipHiddenSystemFolders = false;
    // When set, a folder that cannot be listed ends the search; otherwise it is skipped.
    bool StopOnError = false;
    // Breadth first: every entry of a folder, then those of the folders found at its depth, in the order
    // they were found, and so on. Otherwise depth first (see Search).
    bool BreadthFirst = false;

    // Called for each reported entry, on the searching thread.
    std::function<void(const TFoundItem&)> OnFound;
    // Called, on the searching thread, for each listed entry that would have been reported but whose name
    // is not one name (see FolderEntries.h): it is neither reported nor entered, and nothing may act on it.
    std::function<void(const TUnusableEntry&)> OnUnusable;
    // Called before a folder is listed, with the folder as it was walked (the root as given).
    std::function<void(const std::wstring& folder)> OnFolder;
    // When set, asked on the searching thread about each subfolder (never a link) before it is entered;
    // false leaves it out of the walk.
    std::function<bool(const TFoundItem&)> EnterFolder;

    // Depth first: a folder's entries in the file system's order, then each of its subfolders in turn, so
    // every folder is reported before anything below it. True when every folder visited could be listed
    // and the search was not aborted. An empty root is a folder that cannot be listed.
    bool Search();
    // Every reported entry, in order.
    std::vector<TFoundItem> FindAll();

    // Ends the search in progress at the next entry; may be called from any thread. A new search clears it.
    void Abort() noexcept { abort_ = true; }
    bool Aborted() const noexcept { return abort_; }

private:
    // Reports the entries of one folder and adds the subfolders to enter; false when the listing failed
    // or was aborted.
    bool ListFolder(const std::wstring& folder, std::vector<std::wstring>& subfolders);
    // Both walks keep the folders still to enter on the heap, never on the thread's stack.
    bool WalkDepthFirst();
    bool WalkBreadthFirst();

    std::atomic<bool> abort_{false};
};

}  // namespace sweepora

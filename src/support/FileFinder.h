#pragma once
// The recursive file finder that the engine, the rule cleaner and the junk scan share: walks a root folder
// (and, if asked, every folder below it), hidden and system entries included, and reports what it finds.
// It never enters a reparse point (symbolic link, junction, mount point): such a folder is reported as a
// folder of its own, so that a deleting caller removes the link and never what it points to.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/MaskMatch.h"

namespace sweepora {

struct TFoundItem {
    std::wstring Path;  // root + the names below it, as the caller would write it (no "\\?\")
    DWORD Attributes = 0;
    uint64_t Size = 0;
    bool IsFolder() const { return (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsLink = false;  // a reparse point that was not entered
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

    // Called for each reported entry, on the searching thread.
    std::function<void(const TFoundItem&)> OnFound;

    // Depth first: a folder's entries in the file system's order, then each of its subfolders in turn, so
    // every folder is reported before anything below it. True when every folder visited could be listed
    // and the search was not aborted.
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

    std::atomic<bool> abort_{false};
};

}  // namespace sweepora

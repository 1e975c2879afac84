#pragma once
// The junk scan: walks roots (folder by folder, hidden and system entries included) for files whose names
// match one of the masks. A root is walked as named, also when it is itself a link; below it no link is
// entered or listed. The folders Windows needs (see SkippedSystemFolders) are left alone: a root that is one
// of them, lies inside one, or leads into one is not walked, however it is spelt. It needs no window: hits are reported through a
// callback on the scanning thread, and Stop may be called from any thread.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/FileFinder.h"
#include "support/SizeText.h"
#include "support/SystemInfo.h"  // FixedDriveRoots: where the scan looks unless told otherwise

namespace sweepora {

// One found file, as its directory entry gave it.
struct TJunkFile {
    std::wstring Path;
    uint64_t Size = 0;
    FILETIME LastWriteTime{};  // UTC, as the file system keeps it
    std::wstring Root;  // the root it was found below, as walked
};

// The date alone of a local time, in the user's short date format.
std::wstring ShortDateText(const FILETIME& local);

// The folders the scan never enters: the Windows folder, the Program Files folders, ProgramData\Microsoft,
// and "System Volume Information", "$Recycle.Bin", "Recovery" and "Boot" at the root of the drive of root;
// in comparable form (ComparableFolderPath).
std::vector<std::wstring> SkippedSystemFolders(const std::wstring& root);

class TJunkScan {
public:
    std::vector<std::wstring> Roots;  // searched in this order
    std::vector<std::wstring> Masks;  // a file is found when its name matches one; none: nothing is found

    // Each found file, in the order found.
    std::function<void(const TJunkFile&)> OnFound;
    // Each file whose name matches but is not one name (see FolderEntries.h): it is not found, and stays.
    std::function<void(const TUnusableEntry&)> OnUnusable;
    // Called between files, at least once per folder: lets a caller hand over what it gathered.
    std::function<void()> OnTick;

    // Walks every root until done or stopped.
    void Run();
    // Ends the walk in progress at its next entry and leaves the remaining roots alone.
    void Stop() noexcept;
    bool StopRequested() const noexcept { return stop_; }

private:
    void SearchRoot(const std::wstring& root, const std::vector<TMask>& masks);

    std::atomic<bool> stop_{false};
    TFileFinder finder_;
};

}  // namespace sweepora

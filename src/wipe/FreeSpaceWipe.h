#pragma once
// The free-space wipe of one volume: it fills the free space with random data, in files of one hidden
// folder of its own at the volume's root, takes every free record of the file table (NTFS keeps a small
// file's content, and every deleted file's name, size and times, in its record) with small files whose
// content fills the record to its end (in subfolders of that folder, a few hundred in each), overwrites the
// end of the space, then deletes all it made. Each
// pass is one fill. It runs on the caller's thread and reports through callbacks; Stop may come from any
// thread.
//
// The fill never leaves a volume full: every large fill file is cut to nothing before its handle closes,
// which deletes it (also when the process dies), the small files take no space outside the table and go
// at the pass's end (or with the folder at the next start), and until the last step a reserve stays free
// for other programs. A volume with less free space after the wipe than before it is a failed wipe.
//
// What it cannot reach: the few blocks that its own folder and the file system's records of its files
// take. A journaling file system writes those to its journal first and, when the folder is gone before
// the journal is written home, never to their own place, which keeps what it held before.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "wipe/WipeDrives.h"

namespace sweepora {

struct WipeProgress {
    std::wstring drive;  // "D:\"
    int pass = 1, passes = 1;
    uint64_t written = 0;  // over all passes
    uint64_t total = 0;    // the free space at the start times the passes
    double bytesPerSecond = 0;  // of the last few seconds; 0 before the first measure
    bool fileTable = false;  // while the pass takes the file table's free records
    uint64_t records = 0;    // records taken in this pass
};

// "120 MB of 256 MB written, 95.2 MB/s, about 2 seconds left"; "Wiping the file table: 41,200 records"
std::wstring ProgressText(const WipeProgress& progress);
// "about 2 minutes", "about 40 seconds": the time that bytes take at bytesPerSecond.
std::wstring DurationText(double seconds);

struct WipeResult {
    std::wstring drive;  // the volume's root, or the path given when it has none
    uint64_t bytes = 0;  // written over all passes
    uint64_t files = 0;  // fill files made over all passes
    uint64_t records = 0;  // file-table records taken over all passes
    double seconds = 0;
    bool ssd = false;
    bool stopped = false;
    std::wstring error;  // empty when the volume was wiped or the wipe was stopped
    bool Wiped() const noexcept { return !stopped && error.empty(); }
};

class FreeSpaceWipe {
public:
    static constexpr uint64_t kMinimumReserve = 64ull << 20;
    // What stays free for other programs until the last step: 1 % of the volume, at least 64 MiB.
    static uint64_t ReserveFor(uint64_t volumeBytes) noexcept;

    // Called on Run's thread, at most every ProgressInterval milliseconds and at each pass's end.
    std::function<void(const WipeProgress&)> OnProgress;
    // The run's lines, for its log.
    std::function<void(const std::wstring&)> OnLog;
    unsigned ProgressInterval = 250;
    // What the storage beneath a volume answers; tests stand in where the system cannot answer.
    std::function<StorageFacts(const std::wstring& root)> QueryStorage = QueryStorageFacts;
    // Longest a pass spends on the file table's free records, so that a huge table cannot hold it for ever.
    double FileTableSeconds = 20 * 60;
    // Free space a volume may lack after the wipe (the file system's own tables may grow a little).
    static constexpr uint64_t kSpaceTolerance = 4ull << 20;
    // When set, run once per volume before its fill (the change journal's clearing, for example): empty
    // when done, else why not. A failure is the run's error; the fill goes on.
    std::function<std::wstring(const std::wstring& root)> BeforeFill;

    // Wipes the free space of the volume that path (a full path: a drive's root or a folder on it) lies on,
    // passes times (1..5). Returns when it is done, failed or was stopped; nothing it made is left then.
    WipeResult Run(const std::wstring& path, int passes);

    // Ends a running wipe within a second (and any later Run at once). Any thread; returns at once.
    void Stop() noexcept { stop_ = true; }
    bool StopRequested() const noexcept { return stop_; }

private:
    std::atomic<bool> stop_{false};
};

}  // namespace sweepora

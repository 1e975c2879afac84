#pragma once
// The history of the erase runs, read back from the run logs that are kept (RunLog): when each run
// started, what ran, and what its closing line says it removed and left. A log is outside data by the time
// it is read (anyone may edit or put a file there): only a log that opens with a run's heading counts,
// and only its last line can say how the run ended.
#include <cstdint>
#include <string>
#include <vector>

namespace sweepora {

struct RunRecord {
    std::wstring log;      // the log's path
    std::wstring started;  // "2027-01-04 15:19:29", local time, as its heading says
    std::wstring kind;     // "erase" (the erase list or the console program), "all" (Clear All History)
    std::vector<std::wstring> tracks;  // the captions of the tracks it started, in order
    bool finished = false;  // it wrote its closing line: the figures below are known
    bool canceled = false;
    int64_t items = 0;
    std::wstring space;  // as the closing line gives it ("1.22 KB")
    int64_t stays = 0;
};

// The erase runs whose logs are in folder, newest first (in the order the logs are kept by), at most
// RunLog::kKeptRuns. Logs of other kinds (a wipe of free space) and files that are not run logs are not
// among them; a log that cannot be read is passed over.
std::vector<RunRecord> ReadRunHistory(const std::wstring& folder);

// What ran, in a few words: "Clear All History" or the captions of its tracks ("A, B and 3 more"), and
// how it ended when not completed ("canceled", "did not finish").
std::wstring WhatRan(const RunRecord& run);

}  // namespace sweepora

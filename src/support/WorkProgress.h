#pragma once
// Long work (erases, shredding, listings) reports its progress here between items and between blocks; it
// knows nothing of windows and never processes messages itself. The watcher decides what a report means:
// the window program lets its windows answer (repaint, take a cancel command), a test looks at files in
// the middle of a run or raises a cancel, the console program sets none. After reporting, the work checks
// CancelRequested.
#include <functional>

namespace sweepora {

// Item: between the items of a run. Block: between the blocks of a tight loop (a shredder's writes), which
// may come thousands of times a second; a watcher that does costly things may do them less often then.
enum class WorkPace { Item, Block };

using WorkWatcher = std::function<void(WorkPace pace)>;

void ReportWorkProgress(WorkPace pace = WorkPace::Item);

// The process's watcher from now on; returns the previous one. Pass {} to remove it.
WorkWatcher SetWorkWatcher(WorkWatcher watcher);

}  // namespace sweepora

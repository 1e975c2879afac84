/*
 * Keeps one watcher for the whole process and calls it on the reporting thread; an empty one makes
 * a report do nothing.
 */
#include "support/WorkProgress.h"

#include <utility>

namespace sweepora {

namespace {
WorkWatcher& Watcher() {
    static WorkWatcher watcher;
    return watcher;
}
}  // namespace

void ReportWorkProgress(WorkPace pace) {
    if (auto& watcher = Watcher()) watcher(pace);
}

WorkWatcher SetWorkWatcher(WorkWatcher watcher) {
    auto previous = std::move(Watcher());
    Watcher() = std::move(watcher);
    return previous;
}

}  // namespace sweepora

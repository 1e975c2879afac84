#pragma once
// The test seam of long work: runs a hook at each progress report (between items, after every block), the
// place to look at files in the middle of a run or to raise a cancel.
#include <functional>
#include <utility>

#include "support/WorkProgress.h"

namespace sweepora::test {

// The hook runs after the watcher that was there (as the window program's keeps windows answering); that
// watcher is back when the object goes.
class WorkProgressHook {
public:
    explicit WorkProgressHook(std::function<void()> hook) {
        previous_ = SetWorkWatcher([this, hook = std::move(hook)](WorkPace pace) {
            if (previous_) previous_(pace);
            hook();
        });
    }
    ~WorkProgressHook() { SetWorkWatcher(std::move(previous_)); }
    WorkProgressHook(const WorkProgressHook&) = delete;
    WorkProgressHook& operator=(const WorkProgressHook&) = delete;

private:
    WorkWatcher previous_;
};

}  // namespace sweepora::test

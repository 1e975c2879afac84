#pragma once
// How work on a worker thread reaches the thread that owns it: closures run on the owner's thread in the
// order they were queued. Post returns at once; Send waits until the closure has run (and runs it at once
// on the owner's thread). The window program's kind is ui::UiThreadCalls.
#include <windows.h>

#include <functional>

namespace sweepora {

class ThreadCalls {
public:
    virtual ~ThreadCalls() = default;
    virtual void Post(std::function<void()> call) = 0;
    virtual void Send(std::function<void()> call) = 0;
    // Waits until handle is signalled, running what workers queue meanwhile, so that a worker that sends
    // never waits on an owner that waits on it.
    virtual void WaitFor(HANDLE handle) = 0;
};

}  // namespace sweepora

#pragma once
// How a worker thread reaches the user-interface thread: closures queued to a hidden window that the
// user-interface thread's message loop runs, in the order they were queued. Post returns at once; Send
// waits until the closure has run (and runs it at once when called on the user-interface thread).
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "support/ThreadCalls.h"

namespace sweepora::ui {

class UiThreadCalls : public ThreadCalls {
public:
    // Create on the user-interface thread.
    UiThreadCalls();
    ~UiThreadCalls() override;
    UiThreadCalls(const UiThreadCalls&) = delete;
    UiThreadCalls& operator=(const UiThreadCalls&) = delete;

    void Post(std::function<void()> call) override;
    void Send(std::function<void()> call) override;

    // Waits until handle is signalled, running what workers queue meanwhile (no other messages), so that a
    // worker that sends never waits on a user-interface thread that waits on it.
    void WaitFor(HANDLE handle) override;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void RunQueued();

    HWND window_ = nullptr;
    DWORD thread_ = 0;
    std::mutex mutex_;
    std::deque<std::function<void()>> queued_;
};

}  // namespace sweepora::ui

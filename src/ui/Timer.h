#pragma once
// A timer of the user-interface thread: OnTimer runs from the message loop every Interval milliseconds
// while the timer is enabled.
#include <windows.h>

#include <functional>

namespace sweepora::ui {

class Timer {
public:
    explicit Timer(UINT interval = 1000) : interval_(interval) {}
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    UINT Interval() const noexcept { return interval_; }
    void SetInterval(UINT interval);  // restarts a running timer
    bool Enabled() const noexcept { return id_ != 0; }
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    static void CALLBACK Procedure(HWND, UINT, UINT_PTR id, DWORD) noexcept;
    UINT interval_;
    UINT_PTR id_ = 0;
};

}  // namespace sweepora::ui

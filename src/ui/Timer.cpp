#include "ui/Timer.h"

#include <map>

#include "ui/ErrorReport.h"

namespace sweepora::ui {

namespace {
// Thread timers carry no context: their ids lead back to the objects.
std::map<UINT_PTR, Timer*>& Running() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}
}  // namespace

Timer::~Timer() { SetEnabled(false); }

void Timer::SetInterval(UINT interval) {
    interval_ = interval;
    if (Enabled()) {
        SetEnabled(false);
        SetEnabled(true);
    }
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == Enabled()) return;
    if (enabled) {
        id_ = SetTimer(nullptr, 0, interval_, &Timer::Procedure);
        if (id_) Running()[id_] = this;
    } else {
        KillTimer(nullptr, id_);
        Running().erase(id_);
        id_ = 0;
    }
}

void CALLBACK Timer::Procedure(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    try {
        auto found = Running().find(id);
        if (found == Running().end()) return;
        auto handler = found->second->OnTimer;  // a copy: the handler may stop or end its timer
        if (handler) handler();
    } catch (...) {
        ReportCurrentException();
    }
}

}  // namespace sweepora::ui

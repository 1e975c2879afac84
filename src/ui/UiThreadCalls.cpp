/*
 * Carries closures from other threads to the creating thread through a mutex-guarded queue and a
 * message-only window. Post fills the queue before it wakes the window, whose procedure then
 * empties the whole queue, so one message may run several closures. Send runs its closure on the
 * spot or posts a wrapper and blocks on an event, while WaitFor drains the queue without a message
 * loop.
 */
#include "ui/UiThreadCalls.h"

#include "support/Error.h"
#include "support/Handles.h"
#include "ui/ErrorReport.h"

namespace sweepora::ui {

namespace {

constexpr UINT kRunQueued = WM_APP + 0x31;
constexpr wchar_t kClassName[] = L"SweeporaUiThreadCalls";

void RegisterOnce(WNDPROC procedure) {
    static bool registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

UiThreadCalls::UiThreadCalls() : thread_(GetCurrentThreadId()) {
    RegisterOnce(&Procedure);
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) throw AppError(L"Cannot create the window for calls from other threads");
    // Messages sent during creation arrive before this pointer is stored; Procedure then reads
    // null and skips the queue.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiThreadCalls::~UiThreadCalls() { DestroyWindow(window_); }

void UiThreadCalls::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(call));
    }
    PostMessageW(window_, kRunQueued, 0, 0);
}

void UiThreadCalls::Send(std::function<void()> call) {
    if (GetCurrentThreadId() == thread_) {
        RunQueued();  // what was queued before comes first
        call();
        return;
    }
    UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) throw AppError(L"Cannot create an event");
    HANDLE signal = done.get();
    Post([&call, signal] {
        // The destructor sets the event even if call throws; otherwise the sender would wait
        // forever. The error goes to whoever runs the queue, not to the sender.
        struct Signal {
            HANDLE event;
            ~Signal() { SetEvent(event); }
        } whenDone{signal};
        call();
    });
    WaitForSingleObject(signal, INFINITE);
}

void UiThreadCalls::WaitFor(HANDLE handle) {
    // The queue is run directly; the messages that announced it find it empty later.
    while (WaitForSingleObject(handle, 10) == WAIT_TIMEOUT) {
        try {
            RunQueued();
        } catch (...) {
            ReportCurrentException();  // a waiting caller (a destructor, say) must not be left by an error
        }
    }
}

void UiThreadCalls::RunQueued() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (queued_.empty()) return;
            call = std::move(queued_.front());
            queued_.pop_front();
        }
        // Runs outside the lock, so the closure can itself Post without deadlock. If it throws, it
        // is already off the queue and those behind it stay queued.
        call();
    }
}

LRESULT CALLBACK UiThreadCalls::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == kRunQueued) {
        auto* self = reinterpret_cast<UiThreadCalls*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        try {
            if (self) self->RunQueued();
        } catch (...) {
            ReportCurrentException();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace sweepora::ui

/*
 * Drains the calling thread's message queue in the middle of long work, then runs an optional
 * hook. Both processing functions share PumpPending, which gives each message to
 * DispatchOneMessage, so keys and dialog navigation work as they do otherwise. The throttled one
 * may skip the pump but not the hook.
 */
#include "ui/ProcessMessages.h"

#include <windows.h>

#include "support/WorkProgress.h"
#include "ui/Window.h"

namespace sweepora::ui {

namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void DispatchOneMessage(MSG& message) {
    HWND active = GetActiveWindow();
    // The active window sees a key first, because IsDialogMessageW would consume keys such as Tab
    // for itself.
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && active)
        if (Window* window = Window::FromHandle(active); window && window->TranslateKey(message)) return;
    if (active && IsDialogMessageW(active, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

namespace {
void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageW has already removed the quit message, so it is posted again with its
            // exit code; without the break this loop would fetch it straight back.
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
            break;
        }
        DispatchOneMessage(message);
    }
}
}  // namespace

void ProcessMessages() {
    PumpPending();
    if (auto& hook = Hook()) hook();
}

void ProcessMessagesAtMostEvery(unsigned intervalMs) {
    thread_local ULONGLONG lastLook = 0;
    ULONGLONG now = GetTickCount64();
    if (now - lastLook >= intervalMs) {
        // Set before pumping, so a nested call from a dispatched handler waits out the interval
        // too. With 10 ms, calls at ticks 1000, 1004 and 1012 pump at the first and the third.
        lastLook = now;
        PumpPending();
    }
    if (auto& hook = Hook()) hook();
}

void ProcessMessagesDuringWork() {
    SetWorkWatcher([](WorkPace pace) { pace == WorkPace::Block ? ProcessMessagesAtMostEvery() : ProcessMessages(); });
}

std::function<void()> SetProcessMessagesHook(std::function<void()> hook) {
    auto previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

}  // namespace sweepora::ui

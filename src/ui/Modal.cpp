/*
 * Shows a window over its owner and holds the caller in a nested message loop until the window has
 * a result. ShowModal resets the window's state, adds it to the list of windows showing, runs the
 * loop or the replacing handler, and then calls EndShowing for FormClose. CloseModalWindows
 * reaches the same windows through that list and ends their showings early; the result it sets
 * also stops their loops.
 */
#include "ui/Modal.h"

#include <algorithm>
#include <vector>

#include "ui/ErrorReport.h"
#include "ui/ProcessMessages.h"

namespace sweepora::ui {

namespace {

std::function<int(ModalWindow&)>& Handler() {
    static std::function<int(ModalWindow&)> handler;
    return handler;
}

// The windows showing modally now, outermost first.
std::vector<ModalWindow*>& Showing() {
    static std::vector<ModalWindow*> showing;
    return showing;
}

int RunModal(ModalWindow& window) {
    HWND hwnd = window.Handle();
    HWND owner = GetWindow(hwnd, GW_OWNER);
    // An owner that is already disabled, as under an outer modal showing, is left alone here and
    // stays disabled afterwards.
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    window.Show(SW_SHOW);
    SetActiveWindow(hwnd);

    MSG message;
    while (window.ModalResult() == mrNone && IsWindow(hwnd)) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT is consumed by the loop that reads it, so it is posted again; with nested
            // showings each loop passes it outwards in turn.
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
            window.SetModalResult(mrCancel);
            break;
        }
        if (got == -1) break;
        try {
            DispatchOneMessage(message);
        } catch (...) {
            ReportCurrentException();
        }
    }
    // The owner comes back first, so that activation returns to it and not to another program.
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(hwnd)) window.Hide();
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return window.ModalResult() == mrNone ? mrCancel : window.ModalResult();
}

}  // namespace

LRESULT ModalWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        SetModalResult(mrCancel);
        Hide();
        return 0;
    }
    // Escape (IDCANCEL from the dialog keys) does what the close box does.
    if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) == IDCANCEL) {
        // Sent as a message rather than handled here, so that a derived class that treats WM_CLOSE
        // its own way sees Escape too.
        SendMessageW(Handle(), WM_CLOSE, 0, 0);
        return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void ModalWindow::BringToFront() const {
    Show(IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(Handle());
    SetForegroundWindow(Handle());
    SetActiveWindow(Handle());
}

void ModalWindow::EndShowing(int result) {
    // A result already chosen, such as mrOk from a button, is kept; the argument just fills in for
    // mrNone.
    if (modalResult_ == mrNone) modalResult_ = result;
    if (closed_) return;
    // Set before FormClose runs, so that a call arriving from within it, or ShowModal's own call
    // after CloseModalWindows, does not run it twice.
    closed_ = true;
    if (IsWindow(Handle())) FormClose();
}

int ShowModal(ModalWindow& window) {
    if (window.showing_) {
        // Opened again while it shows: a second showing would run inside the first and end it from within.
        window.BringToFront();
        return mrNone;
    }
    window.showing_ = true;
    window.closed_ = false;
    window.SetModalResult(mrNone);
    Showing().push_back(&window);
    // The destructor takes the window off the list on each way out, exceptions included; otherwise
    // showing_ would stay true and the window could not be shown again.
    struct Done {
        ModalWindow& window;
        ~Done() {
            auto& showing = Showing();
            showing.erase(std::remove(showing.begin(), showing.end(), &window), showing.end());
            window.showing_ = false;
        }
    } done{window};
    int result = Handler() ? Handler()(window) : RunModal(window);
    window.EndShowing(mrCancel);
    return result;
}

void CloseModalWindows() {
    // Works on a copy, since a FormClose may change the list while it is being walked.
    std::vector<ModalWindow*> showing = Showing();
    for (auto window = showing.rbegin(); window != showing.rend(); ++window) {
        try {
            (*window)->EndShowing(mrCancel);
        } catch (...) {
            ReportCurrentException();
        }
    }
}

std::function<int(ModalWindow&)> SetShowModalHandler(std::function<int(ModalWindow&)> handler) {
    auto previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace sweepora::ui

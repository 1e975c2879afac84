#include "ui/Modal.h"

#include "ui/ErrorReport.h"
#include "ui/ProcessMessages.h"

namespace sweepora::ui {

namespace {

std::function<int(ModalWindow&)>& Handler() {
    static std::function<int(ModalWindow&)> handler;
    return handler;
}

int RunModal(ModalWindow& window) {
    HWND hwnd = window.Handle();
    HWND owner = GetWindow(hwnd, GW_OWNER);
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    window.SetModalResult(mrNone);
    window.Show(SW_SHOW);
    SetActiveWindow(hwnd);

    MSG message;
    while (window.ModalResult() == mrNone && IsWindow(hwnd)) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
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
    if (reenable) EnableWindow(owner, TRUE);
    if (IsWindow(hwnd)) window.Hide();
    if (owner) SetActiveWindow(owner);
    return window.ModalResult() == mrNone ? mrCancel : window.ModalResult();
}

}  // namespace

LRESULT ModalWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        SetModalResult(mrCancel);
        Hide();
        return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

int ShowModal(ModalWindow& window) {
    if (auto& handler = Handler()) return handler(window);
    return RunModal(window);
}

std::function<int(ModalWindow&)> SetShowModalHandler(std::function<int(ModalWindow&)> handler) {
    auto previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace sweepora::ui

/*
 * Keeps an icon in the notification area and turns the shell's messages about it into clicks,
 * menus and balloons. Create makes a hidden Receiver window and registers the icon under that
 * window's handle and a fixed id, which all later shell calls use to find it. The shell posts
 * mouse events to the Receiver, which passes them to HandleCallback. The Receiver also calls Add
 * again when the taskbar is recreated.
 */
#include "ui/TrayIcon.h"

#include <shellapi.h>

#include "ui/PopupMenu.h"
#include "ui/Window.h"

namespace sweepora::ui {

namespace {

constexpr UINT kIconId = 1;

NOTIFYICONDATAW IconData(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kIconId;
    return data;
}

template <size_t N>
void CopyText(wchar_t (&target)[N], const std::wstring& text) {
    // Cuts the text to leave room for the terminator: a 200-character tip in a 128-element array
    // keeps 127.
    size_t count = std::min(text.size(), N - 1);
    text.copy(target, count);
    target[count] = L'\0';
}

DWORD InfoFlags(BalloonIcon icon) {
    switch (icon) {
        case BalloonIcon::Information: return NIIF_INFO;
        case BalloonIcon::Warning: return NIIF_WARNING;
        case BalloonIcon::Error: return NIIF_ERROR;
        case BalloonIcon::None: break;
    }
    return NIIF_NONE;
}

}  // namespace

// A hidden window that receives the shell's notifications for the icon.
class TrayIcon::Receiver : public Window {
public:
    explicit Receiver(TrayIcon& owner) : owner_(owner) {
        WindowSpec layout;
        layout.className = L"SweeporaTrayReceiver";
        // Broadcasts such as TaskbarCreated reach top-level windows only, so this must not become
        // a child or message-only window.
        layout.style = WS_POPUP;
        layout.x = layout.y = layout.width = layout.height = 0;
        CreateFromSpec(layout);
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
        if (message == kCallbackMessage) {
            owner_.HandleCallback(LOWORD(lParam));
            return 0;
        }
        // Registration returns 0 on failure, which equals WM_NULL, and PopupMenu::Popup posts
        // WM_NULL to this window; without the second test, closing the menu would then add the
        // icon again.
        if (message == taskbarCreated && taskbarCreated != 0) {
            owner_.Add();
            return 0;
        }
        return Window::HandleMessage(message, wParam, lParam);
    }

private:
    TrayIcon& owner_;
};

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
    // Runs while receiver_ still exists, because the shell finds the icon by that window's handle.
    if (added_ && receiver_) {
        auto data = IconData(receiver_->Handle());
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
}

HWND TrayIcon::MessageWindow() const noexcept { return receiver_ ? receiver_->Handle() : nullptr; }

void TrayIcon::Create(HICON icon, const std::wstring& tip) {
    if (!receiver_) receiver_ = std::make_unique<Receiver>(*this);
    icon_ = icon;
    tip_ = tip;
    Add();
}

void TrayIcon::Add() {
    auto data = IconData(receiver_->Handle());
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon_;
    CopyText(data.szTip, tip_);
    // NIM_ADD fails if the icon is already there, as on a second Create; NIM_MODIFY then updates
    // it. If both fail, added_ is false and balloons are only remembered.
    added_ = Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::ShowBalloon(const Balloon& balloon) {
    current_ = balloon;
    last_ = balloon;
    if (receiver_ && added_) {
        auto data = IconData(receiver_->Handle());
        data.uFlags = NIF_INFO;
        CopyText(data.szInfoTitle, balloon.title);
        CopyText(data.szInfo, balloon.text);
        data.dwInfoFlags = InfoFlags(balloon.icon);
        data.uTimeout = balloon.timeout;
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
    // Runs even when the shell has no icon to attach the balloon to.
    if (OnBalloonShow) OnBalloonShow(balloon);
}

void TrayIcon::HideBalloon() {
    current_.reset();
    if (receiver_ && added_) {
        auto data = IconData(receiver_->Handle());
        data.uFlags = NIF_INFO;  // an empty text takes the balloon away
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
}

void TrayIcon::HandleCallback(UINT mouseMessage) {
    switch (mouseMessage) {
        case WM_LBUTTONUP:
            // A double click arrives as button up, double click, button up. The first up fires
            // OnClick, and this flag swallows the second.
            if (afterDoubleClick_) {
                afterDoubleClick_ = false;
            } else if (OnClick) {
                OnClick();
            }
            break;
        case WM_LBUTTONDBLCLK:
            // Set before the handler runs, since a handler that pumps messages may already receive
            // the closing button up.
            afterDoubleClick_ = true;
            if (OnDblClick) OnDblClick();
            break;
        case WM_RBUTTONUP:
            if (menu_) {
                POINT at{};
                // The pointer is read here in screen coordinates, as Popup expects, because the
                // callback passes on only the mouse message.
                GetCursorPos(&at);
                menu_->Popup(receiver_->Handle(), at);
            }
            break;
        default: break;
    }
}

}  // namespace sweepora::ui

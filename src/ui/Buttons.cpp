#include "ui/Buttons.h"

#include "ui/Dpi.h"
#include "ui/Window.h"

namespace sweepora::ui {

void Button::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height, bool isDefault) {
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                  0, x, y, width, height);
}

void Button::SetIcon(HICON icon) const {
    SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void Button::Click() {
    if (OnClick) OnClick();
}

bool Button::OnCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    // The state of a two-state button has already changed; Click() would change it again.
    if (OnClick) OnClick();
    return true;
}

void ToggleButton::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height) {
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, x, y,
                  width, height);
}

bool ToggleButton::Down() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void ToggleButton::SetDown(bool down) const {
    SendMessageW(Handle(), BM_SETCHECK, down ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ToggleButton::Click() {
    SetDown(!Down());
    Button::Click();
}

void CheckBox::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height) {
    if (width == 0) {
        const UINT dpi = DpiOf(parent);
        width = Unscale(TextExtent(DefaultFont(dpi), caption).cx + GetSystemMetrics(SM_CXMENUCHECK), dpi) + 8;
    }
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, x, y, width, height);
}

bool CheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    if (checked == Checked()) return;
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick) OnClick();
}

void CheckBox::Click() { SetChecked(!Checked()); }

bool CheckBox::OnCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (OnClick) OnClick();
    return true;
}

void RadioButton::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height,
                         bool firstOfGroup) {
    if (width == 0) width = TextExtent(DefaultFont(), caption).cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0),
                  0, x, y, width, height);
}

bool RadioButton::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::Click() { SendMessageW(Handle(), BM_CLICK, 0, 0); }

bool RadioButton::OnCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (OnClick) OnClick();
    return true;
}

void GroupBox::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height) {
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | BS_GROUPBOX, 0, x, y, width, height);
    // Behind the controls made before it; a control made later lies below it, and a window that frames a
    // window of windows (whose insides are not repainted with the frame) puts its frames behind at the end.
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace sweepora::ui

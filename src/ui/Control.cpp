#include "ui/Control.h"

#include "support/Error.h"
#include "ui/AccessibleName.h"
#include "ui/Dpi.h"
#include "ui/Window.h"

namespace sweepora::ui {

namespace {
// A property rather than GWLP_USERDATA: some common controls keep their own data there.
constexpr wchar_t kControlProperty[] = L"Sweepora.Control";
}  // namespace

Control::~Control() {
    if (hwnd_ && IsWindow(hwnd_)) RemovePropW(hwnd_, kControlProperty);
}

void Control::CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                            DWORD exStyle, int x, int y, int width, int height, int id) {
    const UINT dpi = DpiOf(parent);
    hwnd_ = CreateWindowExW(exStyle, windowClass, text.c_str(), style | WS_CHILD, Scale(x, dpi), Scale(y, dpi),
                            Scale(width, dpi), Scale(height, dpi), parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) throw AppError(L"Cannot create control " + std::wstring(windowClass));
    SetPropW(hwnd_, kControlProperty, this);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont(dpi)), FALSE);
    ApplyControlTheme(hwnd_);
}

Control* Control::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, kControlProperty)) : nullptr;
}

int Control::Id() const { return GetDlgCtrlID(hwnd_); }

void Control::SetBounds(int x, int y, int width, int height) const {
    const UINT dpi = Dpi();
    SetWindowPos(hwnd_, nullptr, Scale(x, dpi), Scale(y, dpi), Scale(width, dpi), Scale(height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Control::Bounds() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    const UINT dpi = Dpi();
    return {Unscale(r.left, dpi), Unscale(r.top, dpi), Unscale(r.right, dpi), Unscale(r.bottom, dpi)};
}

UINT Control::Dpi() const { return DpiOf(hwnd_); }

void Control::SetEnabled(bool enabled) const { EnableWindow(hwnd_, enabled); }
bool Control::Enabled() const { return IsWindowEnabled(hwnd_); }
void Control::SetVisible(bool visible) const { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }
bool Control::Visible() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
void Control::SetText(const std::wstring& text) const { SetWindowTextW(hwnd_, text.c_str()); }
std::wstring Control::Text() const { return WindowText(hwnd_); }
void Control::SetFocus() const { ::SetFocus(hwnd_); }
void Control::SetAccessibleName(const std::wstring& name) const { ui::SetAccessibleName(hwnd_, name); }
void Control::SetFont(HFONT font) const { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

}  // namespace sweepora::ui

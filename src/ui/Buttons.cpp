#include "ui/Buttons.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/DeviceContext.h"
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

void Button::SetPrimary() {
    primary_ = true;
    SetFont(ThemeFont(Dpi(), {.bold = true}));
    InvalidateRect(Handle(), nullptr, TRUE);
}

void Button::DpiChanged() {
    if (primary_) SetFont(ThemeFont(Dpi(), {.bold = true}));
}

std::optional<LRESULT> Button::OnNotify(NMHDR* header) {
    if (header->code != NM_CUSTOMDRAW) return std::nullopt;
    const ThemeMode mode = CurrentThemeMode();
    // High contrast keeps the system's buttons; light mode its plain ones.
    if (mode == ThemeMode::HighContrast || (!primary_ && mode == ThemeMode::Light)) return CDRF_DODEFAULT;
    auto draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    if (draw->dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    const Palette palette = CurrentPalette();
    const bool enabled = Enabled(), pressed = (draw->uItemState & (CDIS_SELECTED | CDIS_CHECKED)) != 0,
               hot = (draw->uItemState & CDIS_HOT) != 0;
    COLORREF fill = primary_ ? palette.accent : palette.button;
    if (!enabled) fill = palette.button;
    else if (pressed || hot) fill = primary_ ? palette.linkHot : palette.hover;
    HDC dc = draw->hdc;
    RECT box = draw->rc;
    const int radius = Scale(4, Dpi());
    {
        SelectedObject brush(dc, SolidBrush(fill));
        SelectedObject pen(dc, GetStockObject(DC_PEN));
        SetDCPenColor(dc, primary_ && enabled ? fill : palette.border);
        RoundRect(dc, box.left, box.top, box.right, box.bottom, radius * 2, radius * 2);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled ? palette.disabledText : primary_ ? palette.accentText : palette.text);
    SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    const std::wstring caption = Text();
    const bool hideKeys = (SendMessageW(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
    RECT text = box;
    DrawTextW(dc, caption.c_str(), -1, &text,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | (hideKeys ? DT_HIDEPREFIX : 0));
    if ((draw->uItemState & CDIS_FOCUS) && (SendMessageW(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0) {
        InflateRect(&box, -Scale(3, Dpi()), -Scale(3, Dpi()));
        SetTextColor(dc, primary_ ? palette.accentText : palette.text);
        SetBkColor(dc, fill);
        DrawFocusRect(dc, &box);
    }
    return CDRF_SKIPDEFAULT;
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

// BM_SETCHECK sends no BN_CLICKED, which is why OnClick stays silent here.
void ToggleButton::SetDown(bool down) const {
    SendMessageW(Handle(), BM_SETCHECK, down ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ToggleButton::Click() {
    // State first, so that OnClick already sees the new one through Down(); the qualified call
    // below keeps the virtual Click from calling itself.
    SetDown(!Down());
    Button::Click();
}

void CheckBox::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height) {
    if (width == 0) {
        const UINT dpi = DpiOf(parent);
        // The text is measured with the font for the parent's DPI, and the sum is unscaled before
        // the 8 is added.
        width = Unscale(TextExtent(DefaultFont(dpi), caption).cx + GetSystemMetrics(SM_CXMENUCHECK), dpi) + 8;
    }
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, x, y, width, height);
}

bool CheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    // Setting the state it already has runs nothing, so an OnClick that sets the same value again
    // ends here.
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
    // WS_GROUP opens a new group, and the automatic style clears the others only within it. The
    // tab stop goes to the first button; arrow keys move between the rest.
    CreateControl(parent, L"BUTTON", caption, WS_VISIBLE | BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0),
                  0, x, y, width, height);
}

bool RadioButton::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// BM_CLICK acts as a real click: the system changes the state and sends BN_CLICKED, which
// OnCommand answers. Calling OnClick here as well would run it twice.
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
    SetWindowSubclass(Handle(), &GroupBox::PaintProc, 0, 0);
}

// The frame and the caption in the theme's colours: a group box of the system draws its caption in the
// theme's text colour, which dark mode cannot change. Its inside is left to the parent's painting.
LRESULT CALLBACK GroupBox::PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR) noexcept {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &GroupBox::PaintProc, 0);
    if (message != WM_PAINT || CurrentThemeMode() == ThemeMode::HighContrast)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    PaintContext paint(hwnd);
    HDC dc = paint.Get();
    const Palette palette = CurrentPalette();
    const UINT dpi = DpiOf(hwnd);
    SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    // The parent's answer gives the background the caption stands on.
    auto background = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    RECT client{};
    GetClientRect(hwnd, &client);
    const std::wstring caption = WindowText(hwnd);
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    RECT frame = client;
    frame.top += text.cy / 2;
    {
        SelectedObject pen(dc, GetStockObject(DC_PEN));
        SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        SetDCPenColor(dc, palette.border);
        const int radius = Scale(4, dpi);
        RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, radius * 2, radius * 2);
    }
    if (!caption.empty()) {
        RECT label{client.left + Scale(8, dpi), client.top, client.left + Scale(8, dpi) + text.cx, client.top + text.cy};
        label.right = std::min(label.right, client.right - Scale(8, dpi));
        if (background) FillRect(dc, &label, background);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(hwnd) ? palette.text : palette.disabledText);
        DrawTextW(dc, caption.c_str(), -1, &label, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    return 0;
}

}  // namespace sweepora::ui

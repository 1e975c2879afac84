/*
 * Puts a static control on its parent and gives it palette colours, theme fonts and mouse and
 * keyboard events. Create makes the control, fits it when asked to and, with notify, installs
 * MouseProc, which turns raw messages into the OnMouse handlers and key presses into OnClick;
 * mouse clicks arrive through OnCommand instead. A link is the same label with WS_TABSTOP added,
 * the style by which MouseProc knows it.
 */
#include "ui/Label.h"

#include <commctrl.h>

#include "ui/Dpi.h"
#include "ui/ErrorReport.h"
#include "ui/Window.h"

namespace sweepora::ui {

void Label::Create(HWND parent, const std::wstring& caption, int x, int y, int width, int height, bool notify) {
    CreateControl(parent, L"STATIC", caption,
                  WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | (notify ? SS_NOTIFY : 0), 0, x, y, width, height);
    // One size of 0 is enough to have both fitted: a label created 200 wide and 0 high loses the
    // 200 as well.
    fitsCaption_ = width == 0 || height == 0;
    if (fitsCaption_) FitToCaption();
    // MouseProc gets this label's address as its data, so the label must stay where it is in
    // memory while its window lives.
    if (notify) SetWindowSubclass(Handle(), &Label::MouseProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void Label::SetFontColor(COLORREF Palette::*role) {
    color_ = role;
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Looks the colour up in the current palette at each call, so a change of palette shows at the
// next paint without SetFontColor being called again.
std::optional<COLORREF> Label::FontColor() const {
    if (!color_) return std::nullopt;
    return CurrentPalette().*color_;
}

void Label::SetFontStyle(const FontStyle& style) {
    style_ = style;
    SetFont(ThemeFont(Dpi(), style));
}

void Label::DpiChanged() {
    if (style_) SetFont(ThemeFont(Dpi(), *style_));
    // Text does not grow exactly with the DPI: a label made to fit its caption is fitted again.
    if (fitsCaption_) FitToCaption();
}

void Label::FitToCaption() const {
    auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    // Measured in the font the control has now, so a new font must be set before fitting. A text
    // measuring 80 by 16 gives a label of 88 by 16.
    SIZE size = TextExtent(font, Text());
    // Room to spare: the control draws some texts a few pixels wider than they measure.
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx + size.cy / 2, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::PrepareColors(HDC dc) {
    if (auto color = FontColor()) SetTextColor(dc, *color);
}

bool Label::OnCommand(WORD code) {
    if (code != STN_CLICKED) return false;
    if (OnClick) OnClick();
    return true;
}

LRESULT CALLBACK Label::MouseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR data) noexcept {
    auto self = reinterpret_cast<Label*>(data);
    // Read at each message, because LinkLabel::Create adds the style after the subclass is in
    // place.
    const bool link = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0;
    try {
        if (link) {
            switch (message) {
                case WM_GETDLGCODE: {
                    // Enter and Space follow the link; Tab stays the window's.
                    auto msg = reinterpret_cast<const MSG*>(lParam);
                    // Claims Enter from the dialog keyboard handling, which would otherwise press
                    // the default button.
                    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
                    break;
                }
                case WM_KEYDOWN:
                    if (wParam == VK_RETURN || wParam == VK_SPACE) {
                        if (self->OnClick) self->OnClick();
                        return 0;
                    }
                    break;
                case WM_SETFOCUS:
                case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); break;
                case WM_PAINT: {
                    // The static control paints its text; the focus is drawn around it.
                    LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
                    if (GetFocus() == hwnd) {
                        HDC dc = GetDC(hwnd);
                        RECT box{};
                        GetClientRect(hwnd, &box);
                        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                        DrawFocusRect(dc, &box);
                        ReleaseDC(hwnd, dc);
                    }
                    return result;
                }
                default: break;
            }
        }
        if (message == WM_MOUSEMOVE && !self->mouseInside_) {
            self->mouseInside_ = true;
            // Windows sends one WM_MOUSELEAVE per request, so tracking is asked for anew at each
            // entry; mouseInside_ keeps further moves from repeating OnMouseEnter.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            if (self->OnMouseEnter) self->OnMouseEnter();
        } else if (message == WM_MOUSELEAVE && self->mouseInside_) {
            self->mouseInside_ = false;
            if (self->OnMouseLeave) self->OnMouseLeave();
        }
    } catch (...) {
        // An exception must not leave a window procedure; after the report the message still gets
        // its default handling below.
        ReportCurrentException();
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &Label::MouseProc, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void LinkLabel::Create(HWND parent, const std::wstring& caption, int x, int y) {
    Label::Create(parent, caption, x, y, 0, 0, true);
    // A link is a tab stop like any control that acts.
    SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_TABSTOP);
    SetFontStyle({.underline = true});
    // Label::Create fitted the label before the underlined font was set, and SetFontStyle does not
    // resize.
    FitToCaption();
    SetFontColor(&Palette::link);
    SetCursor(IDC_HAND);
}

}  // namespace sweepora::ui

#include "ui/PageHeader.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/DeviceContext.h"
#include "ui/Dpi.h"

namespace sweepora::ui {

void PaintPageHeader(HDC dc, const RECT& area, UINT dpi, const std::wstring& title, const std::wstring& line) {
    const Palette palette = CurrentPalette();
    FillRect(dc, &area, SolidBrush(palette.header));
    RECT rule{area.left, area.bottom - std::max(1, Scale(1, dpi)), area.right, area.bottom};
    FillRect(dc, &rule, SolidBrush(palette.border));
    const int height = area.bottom - area.top, margin = Scale(12, dpi);
    SetBkMode(dc, TRANSPARENT);
    SelectedObject font(dc, ThemeFont(dpi, {.bold = true, .height = 20}));
    RECT text{area.left + margin, area.top + Scale(6, dpi), area.right - margin, area.top + height * 3 / 5};
    SetTextColor(dc, palette.headerText);
    DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
    font.Select(ThemeFont(dpi));
    text = {area.left + margin, area.top + height * 3 / 5, area.right - margin, area.bottom - Scale(4, dpi)};
    SetTextColor(dc, palette.subtleText);
    DrawTextW(dc, line.c_str(), -1, &text, DT_SINGLELINE | DT_TOP | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PageHeader::Create(HWND parent, const std::wstring& title, const std::wstring& line) {
    title_ = title;
    line_ = line;
    RECT client{};
    GetClientRect(parent, &client);
    auto layout = ChildWindowSpec(L"SweeporaPageHeader", parent, 0, 0, Unscale(client.right, DpiOf(parent)),
                                  kPageHeaderHeight, Surface::Header);
    CreateFromSpec(layout);
    // The parent knows the header by its window, which tells when the header is gone.
    SetWindowSubclass(parent, &PageHeader::ParentProc, reinterpret_cast<UINT_PTR>(Handle()),
                      reinterpret_cast<DWORD_PTR>(Handle()));
}

LRESULT CALLBACK PageHeader::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR header) noexcept {
    auto self = static_cast<PageHeader*>(Window::FromHandle(reinterpret_cast<HWND>(header)));
    if (message == WM_NCDESTROY || !self) {
        RemoveWindowSubclass(hwnd, &PageHeader::ParentProc, id);
    } else if (message == WM_SIZE) {
        self->FitWidth();
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void PageHeader::FitWidth() const {
    RECT client{};
    GetClientRect(GetParent(Handle()), &client);
    SetWindowPos(Handle(), nullptr, 0, 0, client.right, Scaled(kPageHeaderHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT PageHeader::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintContext paint(Handle());
            PaintPageHeader(paint.Get(), PixelClientRect(), Dpi(), title_, line_);
            return 0;
        }
        case WM_ERASEBKGND: return 1;  // the paint fills it all
        default: return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace sweepora::ui

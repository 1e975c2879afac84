#include "ui/Panel.h"

#include <algorithm>

#include "ui/DeviceContext.h"
#include "ui/Dpi.h"

namespace sweepora::ui {

namespace {

// Holds hostable windows until a panel takes them; lives as long as the process.
class ParkingWindow : public Window {
public:
    ParkingWindow() {
        WindowSpec layout;
        layout.className = L"SweeporaParking";
        layout.style = WS_POPUP;
        layout.x = layout.y = layout.width = layout.height = 0;
        CreateFromSpec(layout);
    }
};

HWND Parking() {
    static ParkingWindow parking;
    return parking.Handle();
}

}  // namespace

WindowSpec HostableWindowSpec(const wchar_t* className, int width, int height, COLORREF color) {
    WindowSpec layout;
    layout.className = className;
    layout.style = WS_CHILD;
    layout.parent = Parking();
    layout.x = layout.y = 0;
    layout.width = width;
    layout.height = height;
    layout.color = color;
    return layout;
}

void Panel::Create(HWND parent, int x, int y, int width, int height, std::optional<COLORREF> color) {
    auto layout = ChildWindowSpec(L"SweeporaPanel", parent, x, y, width, height, color);
    layout.style |= WS_CLIPCHILDREN;  // the windows it hosts paint all of themselves
    CreateFromSpec(layout);
}

void Panel::Host(Window& window) {
    HWND hwnd = window.Handle();
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
                                    WS_MAXIMIZEBOX | WS_BORDER | WS_DLGFRAME);
    // Clipping its own children stays the window's choice: a window with group boxes must not, since a
    // group box leaves its inside to its parent's painting.
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    exStyle &= ~static_cast<LONG_PTR>(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle);
    if (GetParent(hwnd) != Handle()) {
        // A window made or parked under another top-level window may be laid out for another DPI.
        const UINT from = DpiOf(hwnd);
        SetParent(hwnd, Handle());
        Window::RescaleDescendants(hwnd, from, Dpi());
    }

    RECT client = PixelClientRect();
    // Hidden first without repainting, so that showing it runs its FormShow even when it was showing.
    SetWindowPos(hwnd, nullptr, 0, 0, client.right, client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_HIDEWINDOW | SWP_NOREDRAW);
    if (std::find(hosted_.begin(), hosted_.end(), &window) == hosted_.end()) hosted_.push_back(&window);
    front_ = &window;
    ShowWindow(hwnd, SW_SHOW);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Panel::Resized(SizeChange) {
    RECT client = PixelClientRect();
    for (Window* window : hosted_)
        if (window->Handle())
            SetWindowPos(window->Handle(), nullptr, 0, 0, client.right, client.bottom,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintContext paint(Handle());
            if (OnPaint) OnPaint(paint.Get(), PixelClientRect());
            return 0;
        }
        default: return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace sweepora::ui

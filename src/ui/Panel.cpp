#include "ui/Panel.h"

#include <algorithm>
#include <tuple>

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
        // Without WS_VISIBLE the window stays hidden, and so do the children parked in it.
        layout.style = WS_POPUP;
        layout.x = layout.y = layout.width = layout.height = 0;
        CreateFromSpec(layout);
    }
};

HWND Parking() {
    // Created on the first call, so a program that hosts nothing makes no such window.
    static ParkingWindow parking;
    return parking.Handle();
}

}  // namespace

WindowSpec HostableWindowSpec(const wchar_t* className, int width, int height, Surface surface) {
    WindowSpec layout;
    layout.className = className;
    layout.style = WS_CHILD;
    layout.parent = Parking();
    layout.x = layout.y = 0;
    layout.width = width;
    layout.height = height;
    layout.surface = surface;
    return layout;
}

void Panel::Create(HWND parent, int x, int y, int width, int height, Surface surface) {
    auto layout = ChildWindowSpec(L"SweeporaPanel", parent, x, y, width, height, surface);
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
    exStyle |= WS_EX_CONTROLPARENT;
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
    // Each window shows from its top left corner, at the size it asks for once shown.
    for (int bar : {SB_HORZ, SB_VERT}) SetScrollPos(Handle(), bar, 0, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    LayOutHosted();
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The windows behind are hidden, so that Tab never reaches a control nobody can see; the focus in one
    // of them goes to the front window's first tab stop.
    HWND focus = GetFocus();
    bool focusBehind = false;
    for (Window* other : hosted_) {
        if (other == &window || !other->Handle()) continue;
        focusBehind = focusBehind || (focus && (focus == other->Handle() || IsChild(other->Handle(), focus)));
        ShowWindow(other->Handle(), SW_HIDE);
    }
    if (focusBehind) {
        HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        ::SetFocus(first && IsChild(hwnd, first) ? first : Handle());
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

namespace {

SCROLLINFO FullScrollInfo(HWND hwnd, int bar = SB_VERT) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd, bar, &info);
    return info;
}

// Where a scroll bar's request (WM_VSCROLL, WM_HSCROLL) goes from info's position; line is one step.
int ScrollTarget(const SCROLLINFO& info, WORD request, int line) {
    const int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP: return info.nPos - line;
        case SB_LINEDOWN: return info.nPos + line;
        case SB_PAGEUP: return info.nPos - page;
        case SB_PAGEDOWN: return info.nPos + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return info.nTrackPos;
        case SB_TOP: return 0;
        case SB_BOTTOM: return info.nMax;
        default: return info.nPos;
    }
}

// A hosted window's size in a client area of the given size: the area, or its minimum size where larger.
SIZE HostedSize(const Window& window, SIZE area) {
    if (auto least = window.MinimumSize())
        return {std::max(area.cx, static_cast<LONG>(window.Scaled(least->cx))),
                std::max(area.cy, static_cast<LONG>(window.Scaled(least->cy)))};
    return area;
}

}  // namespace

POINT Panel::HostedScroll() const { return {GetScrollPos(Handle(), SB_HORZ), GetScrollPos(Handle(), SB_VERT)}; }

void Panel::LayOutHosted() {
    // Not for a panel that hosts nothing (a scroll box keeps its own bar); and once only: a scroll bar
    // shown or hidden resizes the panel again.
    if (hosted_.empty() || layingOut_) return;
    layingOut_ = true;
    RECT client = PixelClientRect();
    SIZE size{client.right, client.bottom};
    // Twice: a bar shown takes room from the other direction, which may then need its bar too.
    for (int round = 0; round < 2 && front_ && front_->Handle(); ++round) {
        client = PixelClientRect();
        size = HostedSize(*front_, {client.right, client.bottom});
        for (auto [bar, content, page] : {std::tuple{SB_HORZ, size.cx, client.right}, std::tuple{SB_VERT, size.cy, client.bottom}}) {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMax = std::max(0L, content - 1);
            info.nPage = static_cast<UINT>(std::max(1L, page));
            SetScrollInfo(Handle(), bar, &info, TRUE);
            ShowScrollBar(Handle(), bar, content > page);
        }
    }
    if (!front_ || !front_->Handle())
        for (int bar : {SB_HORZ, SB_VERT}) ShowScrollBar(Handle(), bar, FALSE);
    client = PixelClientRect();
    for (Window* window : hosted_) {
        if (!window->Handle()) continue;
        SIZE own = HostedSize(*window, {client.right, client.bottom});
        POINT scrolled = window == front_ ? HostedScroll() : POINT{};
        SetWindowPos(window->Handle(), nullptr, -scrolled.x, -scrolled.y, own.cx, own.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    layingOut_ = false;
}

void Panel::ScrollHosted(int bar, int pixels) {
    SetScrollPos(Handle(), bar, pixels, TRUE);  // kept inside the bar's range
    LayOutHosted();
}

void Panel::Resized(SizeChange) {
    LayOutHosted();
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintContext paint(Handle());
            if (OnPaint) OnPaint(paint.Get(), PixelClientRect());
            return 0;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam || !front_) break;  // a scroll bar control's own, or nothing hosted
            {
                const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
                ScrollHosted(bar, ScrollTarget(FullScrollInfo(Handle(), bar), LOWORD(wParam), Scaled(20)));
            }
            return 0;
        case WM_MOUSEWHEEL:
            if (!front_) break;
            ScrollHosted(SB_VERT, HostedScroll().y - GET_WHEEL_DELTA_WPARAM(wParam) * Scaled(20) / WHEEL_DELTA);
            return 0;
        default: break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void ScrollBox::Create(HWND parent, int x, int y, int width, int height, Surface surface) {
    Panel::Create(parent, x, y, width, height, surface);
    SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_VSCROLL);
    UpdateBar();
}

void ScrollBox::SetContentHeight(int height) {
    contentHeight_ = height;
    // Its buttons tell it when they take the focus, which it then scrolls into view.
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"Button") == 0)
            SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | BS_NOTIFY);
    }
    UpdateBar();
}

void ScrollBox::ScrollIntoView(HWND child) {
    RECT rect{}, client = PixelClientRect();
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    if (rect.top < 0)
        ScrollTo(ScrollPosition() + rect.top);
    else if (rect.bottom > client.bottom)
        ScrollTo(ScrollPosition() + rect.bottom - client.bottom);
}

int ScrollBox::ScrollPosition() const { return GetScrollPos(Handle(), SB_VERT); }

void ScrollBox::UpdateBar() {
    RECT client = PixelClientRect();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // The range includes its last value, hence the 1 taken off: content 1000 pixels high runs from
    // 0 to 999. Empty content gives 0 rather than -1.
    info.nMax = std::max(0, Scaled(contentHeight_) - 1);
    // A box without height still gets a page of 1, since a page of 0 would mean a bar without a
    // proportional thumb.
    info.nPage = static_cast<UINT>(std::max<LONG>(client.bottom, 1));
    bool needed = Scaled(contentHeight_) > client.bottom;
    ShowScrollBar(Handle(), SB_VERT, needed);
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    if (!needed) ScrollTo(0);
}

void ScrollBox::ScrollTo(int pixels) {
    SCROLLINFO info = FullScrollInfo(Handle());
    // The furthest position puts the end of the content at the bottom edge: with nMax 999 and a
    // page of 400 it is 600. Content shorter than the page gives 0.
    int last = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
    int target = std::clamp(pixels, 0, last);
    int from = info.nPos;
    // Without a change of position the children are neither moved nor repainted.
    if (target == from) return;
    info.fMask = SIF_POS;
    info.nPos = target;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    // The controls are moved one by one: scrolling the window's pixels moves nothing while it is hidden.
    const int delta = from - target;
    // Going from position 0 to 50 makes delta -50, so each child moves up by 50 pixels. Positions
    // are relative to where the children are now, so the bar and the children must change
    // together.
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
        // client coordinates.
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
        SetWindowPos(child, nullptr, rect.left, rect.top + delta, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

void ScrollBox::DpiChanged() {
    ScrollTo(0);  // the controls are laid out anew from the top
    // The content height in pixels depends on the DPI, so the range is worked out again.
    UpdateBar();
}

LRESULT ScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_VSCROLL: ScrollTo(ScrollTarget(FullScrollInfo(Handle()), LOWORD(wParam), Scaled(20))); return 0;
        case WM_MOUSEWHEEL:
            ScrollTo(ScrollPosition() - GET_WHEEL_DELTA_WPARAM(wParam) * Scaled(20) / WHEEL_DELTA);
            return 0;
        case WM_SIZE:
            UpdateBar();
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_SETFOCUS && lParam) ScrollIntoView(reinterpret_cast<HWND>(lParam));
            break;
        default: break;
    }
    return Panel::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora::ui

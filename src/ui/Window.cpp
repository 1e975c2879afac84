#include "ui/Window.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <vector>

#include "support/Error.h"
#include "ui/Control.h"
#include "ui/DeviceContext.h"
#include "ui/Dpi.h"
#include "ui/WindowFit.h"
#include "ui/ErrorReport.h"
#include "ui/PageControl.h"

namespace sweepora::ui {

namespace {

// FromHandle looks this property up instead of the user data, because a window of another class
// may keep something unrelated in its user data.
constexpr wchar_t kWindowProperty[] = L"Sweepora.Window";

bool IsTopLevel(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0; }

// CW_USEDEFAULT is a marker, not a length; scaling it would turn it into an ordinary, huge
// coordinate.
int ScaledOrDefault(int length, UINT dpi) { return length == CW_USEDEFAULT ? length : Scale(length, dpi); }

void RegisterOnce(const WindowSpec& layout, WNDPROC procedure) {
    static std::set<std::wstring> registered;
    if (registered.count(layout.className)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // each window erases with its own colour
    wc.lpszClassName = layout.className;
    wc.hIcon = layout.icon;
    wc.hIconSm = layout.icon;
    // A class that exists already counts as registered. Other failures throw before the name is
    // remembered, so a later creation tries again.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw AppError(L"Cannot register window class " + std::wstring(layout.className));
    registered.insert(layout.className);
}

}  // namespace

WindowSpec ChildWindowSpec(const wchar_t* className, HWND parent, int x, int y, int width, int height,
                           Surface surface) {
    WindowSpec layout;
    layout.className = className;
    layout.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    layout.x = x;
    layout.y = y;
    layout.width = width;
    layout.height = height;
    layout.parent = parent;
    layout.surface = surface;
    return layout;
}

// By now the derived part is gone, so messages sent during destruction reach this class's
// handlers, not the overrides. A derived class that needs its own to run must call Destroy
// earlier.
Window::~Window() { Destroy(); }

void Window::Destroy() {
    // WM_NCDESTROY clears hwnd_ when the system destroys the window first, for example along with
    // its parent, which makes a later call do nothing.
    if (hwnd_) {
        HWND hwnd = hwnd_;
        DestroyWindow(hwnd);
        hwnd_ = nullptr;
    }
}

void Window::CreateFromSpec(const WindowSpec& layout) {
    RegisterOnce(layout, &Window::Procedure);
    surface_ = layout.surface;
    const UINT dpi = (layout.style & WS_CHILD) ? DpiOf(layout.parent) : SystemDpi();
    dpi_ = dpi;
    // A child window of ours that is no tab stop itself is a container: Tab goes on into its controls.
    DWORD exStyle = layout.exStyle;
    if ((layout.style & WS_CHILD) && !(layout.style & WS_TABSTOP)) exStyle |= WS_EX_CONTROLPARENT;
    HWND hwnd = CreateWindowExW(exStyle, layout.className, layout.caption.c_str(), layout.style,
                                ScaledOrDefault(layout.x, dpi), ScaledOrDefault(layout.y, dpi),
                                ScaledOrDefault(layout.width, dpi), ScaledOrDefault(layout.height, dpi), layout.parent,
                                nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd) throw AppError(L"Cannot create window " + std::wstring(layout.className));
    if (IsTopLevel(hwnd)) ApplyTitleBar(hwnd);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetPropW(hwnd, kWindowProperty, self);
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Some messages, such as a top-level window's first WM_GETMINMAXINFO, come before WM_NCCREATE
    // and so have no object yet.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message of the handle: after it the object may outlive the window, so both links
    // are cut. HandleMessage does not see this message.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        RemovePropW(hwnd, kWindowProperty);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // An exception leaving this noexcept function would end the process, so it is reported and the
    // message gets default handling.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ReportCurrentException();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd_, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, BackgroundBrush());
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            auto dc = reinterpret_cast<HDC>(wParam);
            const HWND control = reinterpret_cast<HWND>(lParam);
            SetTextColor(dc, IsWindowEnabled(control) ? CurrentPalette().text : CurrentPalette().disabledText);
            SetBkColor(dc, BackgroundColor());
            if (auto wrapper = Control::FromHandle(control)) wrapper->PrepareColors(dc);
            return reinterpret_cast<LRESULT>(BackgroundBrush());
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            auto dc = reinterpret_cast<HDC>(wParam);
            const Palette palette = CurrentPalette();
            SetTextColor(dc, palette.listText);
            SetBkColor(dc, palette.listBackground);
            return reinterpret_cast<LRESULT>(SolidBrush(palette.listBackground));
        }
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            if (IsTopLevel(hwnd_) && IsThemeChange(message, wParam, lParam)) {
                if (message == WM_SETTINGCHANGE && wParam != SPI_SETHIGHCONTRAST) ReadAppTheme();
                ApplyTheme(hwnd_);
            }
            break;
        case WM_SETCURSOR:
            if (auto control = Control::FromHandle(reinterpret_cast<HWND>(wParam)); control && control->Cursor() &&
                                                                                   LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(LoadCursorW(nullptr, control->Cursor()));
                return TRUE;
            }
            break;
        case WM_DPICHANGED:
            if (IsTopLevel(hwnd_)) ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SIZE:
            Resized(wParam == SIZE_MINIMIZED   ? SizeChange::Minimized
                    : wParam == SIZE_MAXIMIZED ? SizeChange::Maximized
                                               : SizeChange::Restored);
            return 0;
        case WM_GETMINMAXINFO:
            if (auto minimum = MinimumSize()) {
                reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {Scaled(minimum->cx), Scaled(minimum->cy)};
                return 0;
            }
            break;
        case WM_ACTIVATE:
            ActiveChanged(LOWORD(wParam) != WA_INACTIVE);
            if (!IsTopLevel(hwnd_) || HIWORD(wParam)) break;  // minimized: no focus to give
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
                break;
            }
            RestoreFocus();
            return 0;
        case WM_SHOWWINDOW:
            if (wParam && lParam == 0) FormShow();
            break;
        case WM_COMMAND:
            if (lParam == 0 && LOWORD(wParam) == IDOK && IsTopLevel(hwnd_)) {
                PressButtonForEnter();
                return 0;
            }
            if (lParam) {
                if (auto control = Control::FromHandle(reinterpret_cast<HWND>(lParam)))
                    if (control->OnCommand(HIWORD(wParam))) return 0;
            }
            break;
        case WM_NOTIFY: {
            auto header = reinterpret_cast<NMHDR*>(lParam);
            if (auto control = Control::FromHandle(header->hwndFrom))
                if (auto result = control->OnNotify(header)) return *result;
            break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam) {
                if (auto control = Control::FromHandle(reinterpret_cast<HWND>(lParam)))
                    if (control->OnScroll(LOWORD(wParam))) return 0;
            }
            break;
        default: break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

namespace {

// The style's low bits mean different things for each window class, so they count only together
// with the class name. A name too long for the buffer is cut to 15 characters and cannot match.
bool IsPushButton(HWND hwnd) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    const LONG_PTR kind = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return _wcsicmp(name, L"Button") == 0 && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

// IsWindowVisible also takes the parents into account, so a button on a hidden page is not
// pressed. IsWindowEnabled looks at the window's own state.
bool CanAct(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// The visible, enabled default push button among the window's descendants.
HWND DefaultButton(HWND hwnd) {
    HWND found = nullptr;
    auto look = [](HWND child, LPARAM result) {
        if (CanAct(child) && IsPushButton(child) &&
            (GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            *reinterpret_cast<HWND*>(result) = child;
            return FALSE;
        }
        // TRUE goes on with the enumeration; FALSE above ends it at the first match, and found
        // stays null if there is none.
        return TRUE;
    };
    EnumChildWindows(hwnd, look, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

void Window::PressButtonForEnter() const {
    HWND focus = GetFocus();
    // A focused push button wins over the default one, even if it then fails CanAct: in that case
    // nothing is pressed.
    HWND button = focus && IsChild(hwnd_, focus) && IsPushButton(focus) ? focus : DefaultButton(hwnd_);
    if (button && CanAct(button)) SendMessageW(button, BM_CLICK, 0, 0);
}

// The remembered control may since have been destroyed, moved elsewhere, hidden or disabled. Then
// the first tab stop gets the focus, and without one the window itself.
void Window::RestoreFocus() {
    HWND target = lastFocus_;
    if (!target || !IsWindow(target) || !IsChild(hwnd_, target) || !CanAct(target))
        target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (target && IsChild(hwnd_, target)) ::SetFocus(target);
    else ::SetFocus(hwnd_);
}

bool Window::TranslateKey(const MSG& message) {
    if (message.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
        (message.wParam == VK_TAB || message.wParam == VK_NEXT || message.wParam == VK_PRIOR)) {
        if (auto pages = PageControl::Around(GetFocus()); pages && IsChild(hwnd_, pages->Handle())) {
            // Page Up, or Tab with Shift, goes back; Page Down and plain Tab go forward.
            const bool back = message.wParam == VK_PRIOR || (message.wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
            pages->SelectNext(back ? -1 : 1);
            return true;
        }
        // With no page control around the focus, the key is left to the caller's further handling.
        return false;
    }
    if (message.message != WM_SYSCHAR) return false;
    struct Offer {
        wchar_t key;
        bool taken;
    } offer{static_cast<wchar_t>(std::towupper(static_cast<wint_t>(message.wParam))), false};
    // Descendants are asked in enumeration order, and the first to accept the key ends the search,
    // so two windows do not act on one press.
    auto ask = [](HWND child, LPARAM data) {
        auto offer = reinterpret_cast<Offer*>(data);
        if (Window* window = FromHandle(child); window && CanAct(child) && window->AccessKey(offer->key))
            offer->taken = true;
        return offer->taken ? FALSE : TRUE;
    };
    EnumChildWindows(hwnd_, ask, reinterpret_cast<LPARAM>(&offer));
    return offer.taken;
}

void Window::Show(int command) const { ShowWindow(hwnd_, command); }
void Window::SetEnabled(bool enabled) const {
    EnableWindow(hwnd_, enabled);
    InvalidateRect(hwnd_, nullptr, TRUE);
}
bool Window::Enabled() const { return IsWindowEnabled(hwnd_); }
void Window::SetBounds(int x, int y, int width, int height) const {
    UINT dpi = Dpi();
    SetWindowPos(hwnd_, nullptr, Scale(x, dpi), Scale(y, dpi), Scale(width, dpi), Scale(height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
RECT Window::ClientRect() const {
    RECT r = PixelClientRect();
    UINT dpi = Dpi();
    return {Unscale(r.left, dpi), Unscale(r.top, dpi), Unscale(r.right, dpi), Unscale(r.bottom, dpi)};
}
RECT Window::PixelClientRect() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r;
}
// A child asks the system, since ChangeDpi updates dpi_ only in the top-level window. Before
// creation there is no handle to ask, so dpi_ answers.
UINT Window::Dpi() const { return !hwnd_ || IsTopLevel(hwnd_) ? dpi_ : DpiOf(hwnd_); }
int Window::Scaled(int length) const { return Scale(length, Dpi()); }
HFONT Window::Font() const { return DefaultFont(Dpi()); }

Window* Window::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<Window*>(GetPropW(hwnd, kWindowProperty)) : nullptr;
}

namespace {

// Every descendant of hwnd keeps its place and size in design units, and its font if it had the default one.
std::vector<HWND> ScaleDescendants(HWND hwnd, UINT from, UINT to) {
    // The handles are gathered before anything moves, so handlers that run during scaling do not
    // disturb the enumeration.
    std::vector<HWND> descendants;
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&descendants));
    const HFONT oldFont = DefaultFont(from), newFont = DefaultFont(to);
    for (HWND child : descendants) {
        RECT r{};
        GetWindowRect(child, &r);
        // Child positions are relative to the direct parent's client area, so the screen rectangle
        // is converted first. From 96 to 144 DPI, a child at 30 with width 100 goes to 45 with
        // width 150.
        MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, MulDiv(r.left, to, from), MulDiv(r.top, to, from),
                     MulDiv(r.right - r.left, to, from), MulDiv(r.bottom - r.top, to, from),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Handles are compared, not font descriptions: a control with a font of its own keeps it
        // and must replace it in DpiChanged.
        if (reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == oldFont)
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(newFont), TRUE);
    }
    return descendants;
}

}  // namespace

void Window::TellDpiChanged(HWND hwnd, const std::vector<HWND>& descendants) {
    for (HWND child : descendants) {
        if (Window* window = FromHandle(child)) window->DpiChanged();
        if (Control* control = Control::FromHandle(child)) control->DpiChanged();
    }
    if (Window* window = FromHandle(hwnd)) window->DpiChanged();
}

void Window::ChangeDpi(UINT dpi, const RECT& suggested) {
    const UINT old = dpi_;
    if (dpi == 0 || dpi == old) return;
    dpi_ = dpi;
    const std::vector<HWND> descendants = ScaleDescendants(hwnd_, old, dpi);
    // The size Windows suggests grows with the DPI; on a small screen it would reach past the work area,
    // so it is kept inside the work area of the monitor that shows most of it.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const RECT bounds = GetMonitorInfoW(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &monitor)
                            ? KeptInside(suggested, monitor.rcWork)
                            : suggested;
    SetWindowPos(hwnd_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    TellDpiChanged(hwnd_, descendants);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::RescaleDescendants(HWND hwnd, UINT from, UINT to) {
    // MulDiv fails with -1 for a zero divisor, and a zero target would shrink everything to
    // nothing.
    if (from == to || from == 0 || to == 0) return;
    // The position and size of hwnd itself are left to the caller; only its descendants are
    // scaled.
    TellDpiChanged(hwnd, ScaleDescendants(hwnd, from, to));
}

void Window::Hide() const { ShowWindow(hwnd_, SW_HIDE); }
bool Window::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
void Window::SetCaption(const std::wstring& caption) const { SetWindowTextW(hwnd_, caption.c_str()); }
std::wstring Window::Caption() const { return WindowText(hwnd_); }

void Window::CenterOnScreen() const {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CenterIn(work, work);
}

void Window::CenterOn(HWND other) const {
    if (!other) return CenterOnScreen();
    RECT outer;
    GetWindowRect(other, &outer);
    CenterIn(outer, WorkAreaOf(other));
}

void Window::CenterIn(const RECT& outer, const RECT& work) const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int left = outer.left + (outer.right - outer.left - width) / 2, top = outer.top + (outer.bottom - outer.top - height) / 2;
    // Wholly on the work area: a window that can be sized is cut down to it, one that cannot keeps its
    // caption on the screen.
    RECT kept = KeptInside({left, top, left + width, top + height}, work);
    if (!(GetWindowLongW(hwnd_, GWL_STYLE) & WS_THICKFRAME)) {
        kept.right = kept.left + width;
        kept.bottom = kept.top + height;
    }
    SetWindowPos(hwnd_, nullptr, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Suits text outside a particular window; Window::Font uses that window's DPI instead.
HFONT DefaultFont() { return DefaultFont(SystemDpi()); }

SIZE TextExtent(HFONT font, const std::wstring& text) {
    WindowContext screen;
    // A null font means the default one at the system's DPI.
    SelectedObject selected(screen.Get(), font ? font : DefaultFont());
    SIZE size{};
    GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The reported length can exceed the real one, so the text is cut to the count actually copied.
// The extra element holds the terminating null; a failed or empty read gives an empty string.
std::wstring WindowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got));
    return text;
}

}  // namespace sweepora::ui

#pragma once
// The one window base class: it owns its HWND, captures `this` at WM_NCCREATE and routes messages to a
// virtual handler. Its window procedure is noexcept: an escaping error goes to the general error report.
// WM_COMMAND and WM_NOTIFY from child controls are forwarded to the control objects themselves; child
// controls are painted on the window's background colour and get the cursor they ask for. Places and sizes
// are in design units (ui/Dpi.h); a top-level window answers a change of its DPI by scaling itself, its
// children and their fonts, and each of our windows in it hears of it through DpiChanged.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Handles.h"
#include "ui/Theme.h"

namespace sweepora::ui {

// How a window's size changed (WM_SIZE).
enum class SizeChange { Restored, Minimized, Maximized };

struct WindowSpec {
    const wchar_t* className = nullptr;
    std::wstring caption;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    HWND parent = nullptr;  // the parent of a child window, the owner of a top-level one
    HICON icon = nullptr;
    Surface surface = Surface::Face;  // what its background is
};

// The WindowSpec of a visible child window of parent at the given place.
WindowSpec ChildWindowSpec(const wchar_t* className, HWND parent, int x, int y, int width, int height,
                           Surface surface = Surface::Face);

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const noexcept { return hwnd_; }
    void Show(int command = SW_SHOW) const;
    void Hide() const;
    bool Visible() const;
    void SetCaption(const std::wstring& caption) const;
    std::wstring Caption() const;
    void SetEnabled(bool enabled) const;
    bool Enabled() const;
    void SetBounds(int x, int y, int width, int height) const;
    // The client area in design units, for laying out children.
    RECT ClientRect() const;
    // The client area in pixels, for painting.
    RECT PixelClientRect() const;
    // The window's DPI (that of its top-level window), a design length in its pixels, and its font.
    UINT Dpi() const;
    int Scaled(int length) const;
    HFONT Font() const;
    // Centred on the screen's work area, or on another window, and kept wholly on the work area.
    void CenterOnScreen() const;
    void CenterOn(HWND other) const;
    void Destroy();

    // The colour of its surface in the current mode.
    COLORREF BackgroundColor() const { return SurfaceColor(surface_); }
    HBRUSH BackgroundBrush() const { return SolidBrush(BackgroundColor()); }

    // Our window object of a window handle; nullptr for another window.
    static Window* FromHandle(HWND hwnd);
    // For a window that moves from a top-level window at one DPI into one at another: its descendants are
    // scaled as on a change of DPI, and it and our windows and controls among them hear of it.
    static void RescaleDescendants(HWND hwnd, UINT from, UINT to);

    // A key message for this top-level window or a window in it, before the dialog keys (Tab, the arrows,
    // Enter, Escape) move the focus or press a button; true when it was used. By default an access key
    // (Alt+letter) is offered to our visible, enabled windows in this one.
    virtual bool TranslateKey(const MSG& message);
    // An access key (upper case) pressed in the window's top-level window; true when the window acted on it.
    virtual bool AccessKey(wchar_t /*key*/) { return false; }
    // The smallest size, in design units, that the user may give the window; none by default. A window
    // hosted in a panel smaller than this is given this size and scrolled.
    virtual std::optional<SIZE> MinimumSize() const { return std::nullopt; }

protected:
    // Registers layout.className once per process and creates the window.
    void CreateFromSpec(const WindowSpec& layout);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs each time the window is shown by a ShowWindow call (not when a parent or owner reappears).
    virtual void FormShow() {}
    // The window's size changed; its children are laid out here.
    virtual void Resized(SizeChange /*change*/) {}
    // The window became the active window (true) or stopped being it.
    virtual void ActiveChanged(bool /*active*/) {}
    // After the DPI changed and every child was scaled and given the font at the new DPI: fonts of the
    // window's own are made again here.
    virtual void DpiChanged() {}

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void ChangeDpi(UINT dpi, const RECT& suggested);
    void CenterIn(const RECT& outer, const RECT& work) const;
    static void TellDpiChanged(HWND hwnd, const std::vector<HWND>& descendants);
    // Enter (IDOK from the dialog keys): the focused push button, else the default push button, is pressed.
    void PressButtonForEnter() const;
    // A top-level window gives the focus back where it was when it is activated again; the first time, to
    // its first tab stop.
    void RestoreFocus();
    HWND hwnd_ = nullptr;
    HWND lastFocus_ = nullptr;
    UINT dpi_ = 96;  // of a top-level window
    Surface surface_ = Surface::Face;
};

// The program's plain font at the system's DPI.
HFONT DefaultFont();

// Text of any window.
std::wstring WindowText(HWND hwnd);

// Width and height in pixels of text drawn in font.
SIZE TextExtent(HFONT font, const std::wstring& text);

}  // namespace sweepora::ui

#pragma once
// The one window base class: it owns its HWND, captures `this` at WM_NCCREATE and routes messages to a
// virtual handler. Its window procedure is noexcept: an escaping error goes to the general error report.
// WM_COMMAND and WM_NOTIFY from child controls are forwarded to the control objects themselves.
#include <windows.h>

#include <string>

namespace sweepora::ui {

struct WindowSpec {
    const wchar_t* className = nullptr;
    std::wstring caption;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    HWND parent = nullptr;
    HICON icon = nullptr;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
};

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
    void CenterOnScreen() const;
    void CenterOn(HWND other) const;
    void Destroy();

protected:
    // Registers spec.className once per process and creates the window.
    void CreateFromSpec(const WindowSpec& spec);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    HWND hwnd_ = nullptr;
};

// The program's user-interface font (the system's message font).
HFONT DefaultFont();

// Text of any window.
std::wstring WindowText(HWND hwnd);

}  // namespace sweepora::ui

#pragma once
// Base of the thin control wrappers. A control object is found from its HWND, so the parent window can
// forward WM_COMMAND, WM_NOTIFY and scroll messages to it; windows never decode notification codes.
#include <windows.h>

#include <optional>
#include <string>

namespace sweepora::ui {

class Control {
public:
    Control() = default;
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const noexcept { return hwnd_; }
    int Tag = 0;  // free for the owner (an eraser-panel check box keeps its TrackId here)
    int Id() const;
    // Places and sizes in design units (ui/Dpi.h), in the parent's client coordinates.
    void SetBounds(int x, int y, int width, int height) const;
    RECT Bounds() const;
    UINT Dpi() const;
    void SetEnabled(bool enabled) const;
    bool Enabled() const;
    void SetVisible(bool visible) const;
    bool Visible() const;
    void SetText(const std::wstring& text) const;
    std::wstring Text() const;
    void SetFocus() const;
    void SetFont(HFONT font) const;
    // What screen readers call the control when its text does not say it (ui/AccessibleName.h).
    void SetAccessibleName(const std::wstring& name) const;
    // A system cursor (IDC_HAND, ...) shown over the control; nullptr keeps the class cursor.
    void SetCursor(LPCWSTR cursor) noexcept { cursor_ = cursor; }
    LPCWSTR Cursor() const noexcept { return cursor_; }

    // Called by the parent before the control paints itself on the parent's background; a control with a
    // text colour of its own sets it here.
    virtual void PrepareColors(HDC /*dc*/) {}
    // After the DPI of the control's window changed and the control was scaled; a control with a font of
    // its own makes it again here.
    virtual void DpiChanged() {}

    // Notifications from the parent; true (or a value) when handled.
    virtual bool OnCommand(WORD /*code*/) { return false; }
    virtual std::optional<LRESULT> OnNotify(NMHDR* /*header*/) { return std::nullopt; }
    virtual bool OnScroll(WORD /*code*/) { return false; }

    static Control* FromHandle(HWND hwnd);

protected:
    void CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD exStyle,
                       int x, int y, int width, int height, int id = 0);

private:
    HWND hwnd_ = nullptr;
    LPCWSTR cursor_ = nullptr;
};

}  // namespace sweepora::ui

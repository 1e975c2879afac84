#pragma once
// Owners of device contexts and of the objects selected into them: each gives back what it took when it
// goes, also when painting ends with an error.
#include <windows.h>

namespace sweepora::ui {

// The device context of a window's painting, between BeginPaint and EndPaint.
class PaintContext {
public:
    explicit PaintContext(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
    ~PaintContext() { EndPaint(hwnd_, &paint_); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;
    HDC Get() const noexcept { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A window's device context, the screen's for no window.
class WindowContext {
public:
    explicit WindowContext(HWND hwnd = nullptr) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowContext() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;
    HDC Get() const noexcept { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A memory device context like another one, to draw bitmaps in.
class MemoryContext {
public:
    explicit MemoryContext(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryContext() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;
    HDC Get() const noexcept { return dc_; }

private:
    HDC dc_;
};

// Objects selected into a device context; the one first replaced is selected back at the end.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    // Selects another object of the same kind in place of the current one.
    void Select(HGDIOBJ object) const { SelectObject(dc_, object); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace sweepora::ui

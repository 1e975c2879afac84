#pragma once
// Static text on its parent's background, with an optional colour and font style; a link label is drawn
// like a hyperlink (underlined, hand cursor) and reports clicks and the mouse entering and leaving it. A
// link is a tab stop: it draws the focus, and Enter or Space follow it as a click does.
#include <functional>
#include <optional>
#include <string>

#include "support/Handles.h"
#include "ui/Control.h"

namespace sweepora::ui {

struct FontStyle {
    bool bold = false;
    bool underline = false;
    int height = 0;  // character height in design units; 0 keeps the program's font size
};

class Label : public Control {
public:
    // A width or height of 0 fits the label to its caption.
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width = 0, int height = 0,
                bool notify = false);
    void SetFontColor(COLORREF color);
    std::optional<COLORREF> FontColor() const noexcept { return color_; }
    void SetFontStyle(const FontStyle& style);
    // Resizes the label to its caption.
    void FitToCaption() const;

    // Only for labels created with notify (link labels are).
    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    void PrepareColors(HDC dc) override;
    void DpiChanged() override;
    bool OnCommand(WORD code) override;

private:
    static LRESULT CALLBACK MouseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self) noexcept;
    std::optional<COLORREF> color_;
    void MakeFont();
    std::optional<FontStyle> style_;  // a font of the label's own, remade at each DPI
    UniqueGdiObject font_;
    bool fitsCaption_ = false;
    bool mouseInside_ = false;
};

class LinkLabel : public Label {
public:
    void Create(HWND parent, const std::wstring& caption, int x, int y, COLORREF color);
};

}  // namespace sweepora::ui

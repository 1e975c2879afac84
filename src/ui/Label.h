#pragma once
// Static text on its parent's background, with an optional colour of the palette and a font style of the
// theme; a link label is drawn
// like a hyperlink (underlined, hand cursor) and reports clicks and the mouse entering and leaving it. A
// link is a tab stop: it draws the focus, and Enter or Space follow it as a click does.
#include <functional>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/Theme.h"

namespace sweepora::ui {

class Label : public Control {
public:
    // A width or height of 0 fits the label to its caption.
    void Create(HWND parent, const std::wstring& caption, int x, int y, int width = 0, int height = 0,
                bool notify = false);
    // The text takes this colour of the current palette.
    void SetFontColor(COLORREF Palette::*role);
    // The colour the text is drawn in now, when it has one of its own.
    std::optional<COLORREF> FontColor() const;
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
    COLORREF Palette::*color_ = nullptr;
    std::optional<FontStyle> style_;  // a styled font of the theme, asked for anew at each DPI
    bool fitsCaption_ = false;
    bool mouseInside_ = false;
};

class LinkLabel : public Label {
public:
    // Drawn in the palette's link colour.
    void Create(HWND parent, const std::wstring& caption, int x, int y);
};

}  // namespace sweepora::ui

#pragma once
// The header every page opens with: its title and one line of text under it, in the theme's colours, across
// the top of the page.
#include <windows.h>

#include <string>

#include "ui/Window.h"

namespace sweepora::ui {

// Its height in design units.
inline constexpr int kPageHeaderHeight = 56;

void PaintPageHeader(HDC dc, const RECT& area, UINT dpi, const std::wstring& title, const std::wstring& line);

class PageHeader : public Window {
public:
    // Across the parent's top, and as wide as the parent whenever the parent's size changes.
    void Create(HWND parent, const std::wstring& title, const std::wstring& line);
    const std::wstring& Title() const noexcept { return title_; }
    const std::wstring& Line() const noexcept { return line_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // As wide as the parent's client area.
    void FitWidth() const;
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR header) noexcept;
    std::wstring title_, line_;
};

}  // namespace sweepora::ui

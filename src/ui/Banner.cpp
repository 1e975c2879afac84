/*
 * Fills the area first and then writes the two texts over it, with fonts made for this one call
 * and sized from the area's height.
 */
#include "ui/Banner.h"

#include <algorithm>

#include "support/Handles.h"
#include "ui/DeviceContext.h"
#include "ui/SystemColors.h"
#include "ui/Window.h"

namespace sweepora::ui {

namespace {

UniqueGdiObject BannerFont(int height, int weight) {
    LOGFONTW font{};
    GetObjectW(DefaultFont(), sizeof(font), &font);
    // A negative height asks for the height of the characters; a positive one would count the
    // whole cell with its internal leading.
    font.lfHeight = -height;
    font.lfWeight = weight;
    return UniqueGdiObject(CreateFontIndirectW(&font));
}

}  // namespace

void PaintBanner(HDC dc, const RECT& area, const std::wstring& title, const std::wstring& subtitle) {
    const bool highContrast = HighContrastOn();
    if (highContrast) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    } else {
        // Colour channels are 16 bits wide here, so 0x1800 is 0x18 in RGB terms.
        TRIVERTEX corners[2] = {{area.left, area.top, 0x1800, 0x3A00, 0x7400, 0},
                                {area.right, area.bottom, 0x4C00, 0x8C00, 0xD000, 0}};
        GRADIENT_RECT rect{0, 1};
        GradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_H);
    }

    int height = area.bottom - area.top;
    // For a height of 60 the title font is 24 and the line font 12; the title sits 7 to 37 below
    // the top and the subtitle 37 to 54. The lower bounds take over below heights of 35 and 55.
    auto titleFont = BannerFont(std::max(14, height * 2 / 5), FW_BOLD);
    auto lineFont = BannerFont(std::max(11, height / 5), FW_NORMAL);
    SetBkMode(dc, TRANSPARENT);
    SelectedObject font(dc, titleFont.get());
    RECT text{area.left + 16, area.top + height / 8, area.right - 8, area.top + height * 5 / 8};
    SetTextColor(dc, highContrast ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0xFF, 0xFF, 0xFF));
    DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
    font.Select(lineFont.get());
    text = {area.left + 18, area.top + height * 5 / 8, area.right - 8, area.bottom - height / 10};
    SetTextColor(dc, highContrast ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0xD8, 0xE6, 0xFA));
    DrawTextW(dc, subtitle.c_str(), -1, &text, DT_SINGLELINE | DT_TOP | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace sweepora::ui

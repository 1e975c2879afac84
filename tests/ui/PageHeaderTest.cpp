// A page's header lies across the page's top however the page is sized.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/PageHeader.h"

using namespace sweepora;

namespace {

// Overrides nothing, so the header has to follow the page's size without any layout code here.
class Page : public ui::Window {
public:
    Page() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestHeaderPage";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = 300;
        layout.height = 200;
        CreateFromSpec(layout);
    }
};

// The header's rectangle in its parent's client pixels. GetWindowRect answers in screen
// coordinates, and the RECT is mapped as its two corner points.
RECT PixelBounds(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST(PageHeader, LiesAcrossThePageTopAtEverySize) {
    Page page;
    ui::PageHeader header;
    header.Create(page.Handle(), L"Browsers", L"Histories and caches");
    // The size it was made at, then wider, then narrower than at the start, so both growing and
    // shrinking are seen.
    for (int width : {300, 640, 180}) {
        // SetWindowPos takes pixels, so the design units are scaled first.
        SetWindowPos(page.Handle(), nullptr, 0, 0, page.Scaled(width), page.Scaled(200), SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT bounds = PixelBounds(header.Handle()), client = page.PixelClientRect();
        EXPECT_EQ(bounds.left, 0) << width;
        EXPECT_EQ(bounds.top, 0) << width;
        EXPECT_EQ(bounds.right, client.right) << width;
        EXPECT_EQ(bounds.bottom - bounds.top, page.Scaled(ui::kPageHeaderHeight)) << width;
    }
}

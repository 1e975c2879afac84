// A change of DPI as Windows announces it to a top-level window: the window takes the suggested rectangle,
// every child keeps its place and size in design units and takes the font of the new DPI, and our child
// windows hear of it.
#include <gtest/gtest.h>

#include "ui/Buttons.h"
#include "ui/Dpi.h"
#include "ui/Panel.h"

using namespace sweepora;

namespace {

class DpiHost : public ui::Window {
public:
    DpiHost() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestDpiHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = layout.height = 300;
        CreateFromSpec(layout);
        panel.Create(Handle(), 10, 20, 200, 100);
        box.Create(panel.Handle(), L"A caption", 8, 12, 150);
    }
    ui::Panel panel;
    ui::CheckBox box;
    int changes = 0;

protected:
    void DpiChanged() override { ++changes; }
};

RECT PixelBounds(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST(DpiChange, ChildrenKeepTheirDesignPlacesAndTakeTheFontOfTheNewDpi) {
    DpiHost host;
    const UINT before = host.Dpi();
    const UINT after = before * 2;
    RECT suggested{0, 0, ui::Scale(300, after), ui::Scale(300, after)};
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));

    EXPECT_EQ(host.Dpi(), after);
    EXPECT_EQ(host.changes, 1);
    RECT window{};
    GetWindowRect(host.Handle(), &window);
    EXPECT_EQ(window.right - window.left, ui::Scale(300, after));
    RECT panel = PixelBounds(host.panel.Handle()), box = PixelBounds(host.box.Handle());
    EXPECT_EQ(panel.left, ui::Scale(10, after));
    EXPECT_EQ(panel.top, ui::Scale(20, after));
    EXPECT_EQ(panel.right - panel.left, ui::Scale(200, after));
    EXPECT_EQ(box.left, ui::Scale(8, after));
    EXPECT_EQ(box.right - box.left, ui::Scale(150, after));
    // Read back in design units, the places are as they were made.
    RECT design = host.box.Bounds();
    EXPECT_EQ(design.left, 8);
    EXPECT_EQ(design.right - design.left, 150);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(host.box.Handle(), WM_GETFONT, 0, 0)), ui::DefaultFont(after));

    // A second message with the same DPI changes nothing.
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(PixelBounds(host.box.Handle()).left, ui::Scale(8, after));
}

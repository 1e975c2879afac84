// A change of DPI as Windows announces it to a top-level window: the window takes the suggested rectangle,
// every child keeps its place and size in design units and takes the font of the new DPI, and our child
// windows hear of it.
#include <gtest/gtest.h>

#include "erase/EraseListForm.h"
#include "ui/Buttons.h"
#include "ui/Dpi.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/StatusBar.h"

using namespace sweepora;

namespace {

// Holds controls at two depths: the panel and status bar directly, the check box and label inside
// the panel. A change of DPI therefore has to travel through the panel to reach the inner ones.
// DpiChanged only counts, which shows how often the window is told.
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
        // Placed relative to the panel, not the host, so the expected positions do not include the
        // panel's own 10 and 20.
        box.Create(panel.Handle(), L"A caption", 8, 12, 150);
        title.Create(panel.Handle(), L"A title", 8, 40);
        title.SetFontStyle({.bold = true});
        status.Create(Handle(), {{150, L"A part"}, {70, L"Another"}, {200, L"The rest"}});
    }
    ui::Panel panel;
    ui::CheckBox box;
    ui::Label title;
    ui::StatusBar status;
    int changes = 0;

protected:
    void DpiChanged() override { ++changes; }
};

// A window made for hosting: parked at the system's DPI until a panel takes it.
class Parked : public ui::Window {
public:
    // Uses the same design places as DpiHost. The label's style is set before hosting, so it has
    // to survive the change to another font size.
    Parked() {
        CreateFromSpec(ui::HostableWindowSpec(L"SweeporaTestParked", 200, 100));
        box.Create(Handle(), L"A caption", 8, 12, 150);
        title.Create(Handle(), L"A title", 8, 40);
        title.SetFontStyle({.bold = true, .underline = true});
    }
    ui::CheckBox box;
    ui::Label title;
};

// Reads a font's description, so that two fonts can be compared by height or weight although their
// handles differ.
LOGFONTW FontOf(HFONT font) {
    LOGFONTW found{};
    GetObjectW(font, sizeof(found), &found);
    return found;
}
LOGFONTW FontOf(HWND control) { return FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))); }

// Sends the host the change of DPI as Windows announces it.
UINT DoubleTheDpi(DpiHost& host) {
    // Relative to the host's own DPI, so the tests hold on any screen setting: 96 becomes 192, 120
    // becomes 240. The message carries the value twice, for the horizontal and the vertical
    // direction.
    const UINT after = host.Dpi() * 2;
    RECT suggested{0, 0, ui::Scale(300, after), ui::Scale(300, after)};
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    return after;
}

// Real pixels relative to the parent, in contrast to Bounds(), which answers in design units.
// GetWindowRect gives screen coordinates; MapWindowPoints converts both corners, taking the RECT
// as two points.
RECT PixelBounds(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST(DpiChange, ASuggestedSizeBeyondTheWorkAreaIsKeptInsideIt) {
    DpiHost host;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Taller and wider than the screen, and reaching past its lower right corner.
    RECT suggested{work.left + 40, work.top + 40, work.right + 300, work.bottom + 300};
    const UINT after = host.Dpi() * 3 / 2;
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    RECT r{};
    GetWindowRect(host.Handle(), &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    EXPECT_EQ(host.Dpi(), after);
}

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
    // The width has to be that of the suggested rectangle passed with the message.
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
    // Compares handles, not looks, so DefaultFont has to return the same font each time it is
    // asked for one DPI.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(host.box.Handle(), WM_GETFONT, 0, 0)), ui::DefaultFont(after));

    // A second message with the same DPI changes nothing.
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(host.changes, 1);
    // If the scaling were applied again for an unchanged DPI, the box would have moved further.
    EXPECT_EQ(PixelBounds(host.box.Handle()).left, ui::Scale(8, after));
}

TEST(DpiChange, StyledLabelsTakeTheirStyleAtTheNewDpi) {
    DpiHost host;
    const UINT after = DoubleTheDpi(host);
    LOGFONTW title = FontOf(host.title.Handle()), plain = FontOf(ui::DefaultFont(after));
    EXPECT_EQ(title.lfHeight, plain.lfHeight);
    EXPECT_GT(title.lfWeight, plain.lfWeight);
    // Fitted to its caption again in the larger font.
    EXPECT_EQ(PixelBounds(host.title.Handle()).bottom - PixelBounds(host.title.Handle()).top,
              ui::TextExtent(reinterpret_cast<HFONT>(SendMessageW(host.title.Handle(), WM_GETFONT, 0, 0)), L"A title").cy);
}

TEST(DpiChange, TheStatusBarsPartsKeepTheirDesignWidths) {
    DpiHost host;
    const UINT after = DoubleTheDpi(host);
    // SB_GETPARTS reports right edges counted from the bar's left side, not widths. The second
    // edge is therefore the sum of the first two design widths, 150 + 70 = 220.
    int edges[3] = {};
    SendMessageW(host.status.Handle(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    EXPECT_EQ(edges[0], ui::Scale(150, after));
    EXPECT_EQ(edges[1], ui::Scale(220, after));
}

TEST(DpiChange, WindowsParkedDuringTheChangeAreLaidOutForTheNewDpiWhenHosted) {
    DpiHost host;
    const UINT after = DoubleTheDpi(host);
    Parked parked;
    // This window is made after the host's change and never got WM_DPICHANGED itself. Host() has
    // to bring places, sizes and fonts over to the panel's DPI.
    host.panel.Host(parked);
    RECT box = PixelBounds(parked.box.Handle());
    EXPECT_EQ(box.left, ui::Scale(8, after));
    EXPECT_EQ(box.top, ui::Scale(12, after));
    EXPECT_EQ(box.right - box.left, ui::Scale(150, after));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(parked.box.Handle(), WM_GETFONT, 0, 0)), ui::DefaultFont(after));
    LOGFONTW title = FontOf(parked.title.Handle());
    EXPECT_EQ(title.lfHeight, FontOf(ui::DefaultFont(after)).lfHeight);
    // The underline was set while parked, so it shows that the style was kept when the font was
    // replaced.
    EXPECT_TRUE(title.lfUnderline);
    EXPECT_EQ(PixelBounds(parked.title.Handle()).left, ui::Scale(8, after));
}

TEST(DpiChange, TheEraseListsPicturesAreDrawnForItsDpi) {
    auto pictureSide = [](const TfrmStart& list) {
        auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list.JLV.Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        EXPECT_EQ(images, list.ImageList1.Handle());
        int width = 0, height = 0;
        ImageList_GetIconSize(images, &width, &height);
        EXPECT_EQ(width, height);
        return width;
    };

    TfrmStart before;
    EXPECT_EQ(pictureSide(before), ui::Scale(24, before.Dpi()));
    EXPECT_EQ(before.ImageList1.Count(), 3);

    DpiHost host;
    const UINT after = DoubleTheDpi(host);
    TfrmStart list;
    host.panel.Host(list);
    EXPECT_EQ(pictureSide(list), ui::Scale(24, after));
    EXPECT_EQ(list.ImageList1.Count(), 3);
    // The columns share the list's width at the new DPI, the first in its share of 230 to 250.
    RECT listClient{};
    GetClientRect(list.JLV.Handle(), &listClient);
    EXPECT_NEAR(SendMessageW(list.JLV.Handle(), LVM_GETCOLUMNWIDTH, 0, 0), MulDiv(listClient.right - GetSystemMetrics(SM_CXVSCROLL), 230, 480), 1);
    // A further change while hosted draws them again.
    RECT suggested{0, 0, 300, 300};
    const UINT back = after / 2;
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(back, back), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(pictureSide(list), ui::Scale(24, back));
}

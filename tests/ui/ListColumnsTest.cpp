// A list that lays out to its size: its columns take its width between them in their first shares, and a
// list of paths gives the whole path as an item's tooltip however narrow its column is.
#include <gtest/gtest.h>

#include <string>

#include "ui/ListView.h"
#include "ui/Window.h"

using namespace sweepora;

namespace {

class ListHost : public ui::Window {
public:
    ListHost() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestListHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = layout.height = 600;
        CreateFromSpec(layout);
    }
    // A list laid out to the whole client, its columns sharing its width, at every change of size.
    ui::ListView* laidOut = nullptr;

protected:
    void Resized(ui::SizeChange) override {
        if (!laidOut) return;
        RECT client = ClientRect();
        laidOut->SetBounds(0, 0, client.right, client.bottom);
        laidOut->ShareWidth();
    }
};

int ColumnWidth(const ui::ListView& list, int column) {
    return static_cast<int>(SendMessageW(list.Handle(), LVM_GETCOLUMNWIDTH, column, 0));
}

}  // namespace

TEST(ListColumns, ColumnsShareTheListsWidthInTheirFirstProportionsAsItGrowsAndShrinks) {
    ListHost host;
    ui::ListView list;
    list.Create(host.Handle(), 0, 0, 300, 200, {{L"Application", 200}, {L"Path", 300}, {L"Location", 100}});
    for (int width : {580, 240, 120}) {
        SCOPED_TRACE(width);
        list.SetBounds(0, 0, width, 200);
        list.ShareWidth();
        RECT client{};
        GetClientRect(list.Handle(), &client);
        const int first = ColumnWidth(list, 0), second = ColumnWidth(list, 1), third = ColumnWidth(list, 2);
        // Wholly inside the list, leaving room for the scroll bar that more items bring.
        EXPECT_LE(first + second + third, client.right);
        EXPECT_GE(first + second + third, client.right - GetSystemMetrics(SM_CXVSCROLL));
        EXPECT_NEAR(double(second) / first, 1.5, 0.1);
        EXPECT_NEAR(double(first) / third, 2.0, 0.2);
    }
    // Filled after it was laid out, it scrolls down but never across.
    list.SetBounds(0, 0, 400, 200);
    list.ShareWidth();
    for (int row = 0; row < 60; ++row) list.AddItem(L"Row " + std::to_wstring(row));
    RECT client{};
    GetClientRect(list.Handle(), &client);
    EXPECT_TRUE(GetWindowLongPtrW(list.Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_LE(ColumnWidth(list, 0) + ColumnWidth(list, 1) + ColumnWidth(list, 2), client.right);
}

TEST(ListColumns, AfterAChangeOfDpiTheColumnsStillShareTheWidthTheLayoutGave) {
    ListHost host;
    ui::ListView list;
    list.Create(host.Handle(), 0, 0, 300, 200, {{L"Filter", 200}, {L"Description", 300}});
    host.laidOut = &list;
    const UINT after = host.Dpi() * 3 / 2;
    // A size the layout gives that is not the old one scaled: the work area held the window back.
    RECT suggested{0, 0, 640, 480};
    SendMessageW(host.Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(list.Handle(), &client);
    EXPECT_LE(ColumnWidth(list, 0) + ColumnWidth(list, 1), client.right);
    EXPECT_GE(ColumnWidth(list, 0) + ColumnWidth(list, 1), client.right - GetSystemMetrics(SM_CXVSCROLL));
}

TEST(ListColumns, APathsWholeTextIsItsTooltipAndItsItemTextStaysWhole) {
    ListHost host;
    ui::ListView list;
    list.Create(host.Handle(), 0, 0, 120, 100, {{L"File Name", 100}}, ui::ListView::CheckBoxes);
    list.ShowCaptionsAsPaths();
    const std::wstring path = L"C:\\Users\\alice\\AppData\\Local\\Temp\\a rather long folder name\\report.tmp";
    list.AddItem(path);
    wchar_t tip[MAX_PATH] = L"";
    NMLVGETINFOTIPW ask{};
    ask.hdr = {list.Handle(), 0, LVN_GETINFOTIPW};
    ask.pszText = tip;
    ask.cchTextMax = MAX_PATH;
    ask.iItem = 0;
    SendMessageW(host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ask));
    EXPECT_EQ(std::wstring(tip), path);
    EXPECT_EQ(list.ItemText(0), path);  // what the program reads of the row
    // A tooltip room smaller than the path holds as much as fits, ended.
    wchar_t small[8];
    ask.pszText = small;
    ask.cchTextMax = 8;
    SendMessageW(host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ask));
    EXPECT_EQ(std::wstring(small), path.substr(0, 7));
}

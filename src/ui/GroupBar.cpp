#include "ui/GroupBar.h"

#include "ui/DeviceContext.h"

namespace sweepora::ui {

namespace {

constexpr int kMargin = 8;
constexpr int kHeaderHeight = 24;
constexpr int kItemHeight = 21;
constexpr int kGroupGap = 10;
constexpr COLORREF kBarColor = RGB(0xE4, 0xEC, 0xF7);
constexpr COLORREF kHeaderColor = RGB(0x2E, 0x5C, 0xA0);
constexpr COLORREF kItemBackColor = RGB(0xF6, 0xF9, 0xFD);
constexpr COLORREF kItemTextColor = RGB(0x1B, 0x36, 0x66);

UniqueGdiObject FontLike(HFONT base, bool bold, bool underline) {
    LOGFONTW font{};
    GetObjectW(base, sizeof(font), &font);
    if (bold) font.lfWeight = FW_BOLD;
    font.lfUnderline = underline;
    return UniqueGdiObject(CreateFontIndirectW(&font));
}

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
    UniqueGdiObject brush(CreateSolidBrush(color));
    FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

}  // namespace

void GroupBar::Create(HWND parent, int x, int y, int width, int height) {
    CreateFromSpec(ChildWindowSpec(L"SweeporaGroupBar", parent, x, y, width, height, kBarColor));
    DpiChanged();
}

void GroupBar::DpiChanged() {
    boldFont_ = FontLike(Font(), true, false);
    underlineFont_ = FontLike(Font(), false, true);
    Layout();
}

int GroupBar::AddGroup(const std::wstring& caption) {
    groups_.push_back({caption, {}});
    Layout();
    return static_cast<int>(groups_.size()) - 1;
}

void GroupBar::AddItem(int group, const std::wstring& caption, std::function<void()> onClick) {
    groups_.at(group).items.push_back({caption, std::move(onClick)});
    Layout();
}

void GroupBar::Click(int group, int item) {
    if (!Enabled()) return;
    auto handler = groups_.at(group).items.at(item).onClick;  // a copy: the handler may change the bar
    if (handler) handler();
}

void GroupBar::Layout() {
    headers_.clear();
    items_.clear();
    // In pixels: the areas are painted and hit by the mouse.
    RECT client = PixelClientRect();
    const int margin = Scaled(kMargin), headerHeight = Scaled(kHeaderHeight), itemHeight = Scaled(kItemHeight);
    int y = margin;
    for (size_t g = 0; g < groups_.size(); ++g) {
        headers_.push_back({margin, y, client.right - margin, y + headerHeight});
        y += headerHeight + Scaled(4);
        for (size_t i = 0; i < groups_[g].items.size(); ++i) {
            items_.push_back({{margin, y, client.right - margin, y + itemHeight}, static_cast<int>(g),
                              static_cast<int>(i)});
            y += itemHeight;
        }
        y += Scaled(kGroupGap);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

const GroupBar::HitArea* GroupBar::HitTest(POINT point) const {
    for (const auto& area : items_)
        if (PtInRect(&area.rect, point)) return &area;
    return nullptr;
}

void GroupBar::Paint(HDC dc) const {
    bool enabled = Enabled();
    SetBkMode(dc, TRANSPARENT);
    SelectedObject font(dc, boldFont_.get());
    for (size_t g = 0; g < groups_.size(); ++g) {
        RECT header = headers_[g];
        FillColor(dc, header, enabled ? kHeaderColor : GetSysColor(COLOR_GRAYTEXT));
        RECT text = header;
        text.left += Scaled(8);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        DrawTextW(dc, groups_[g].caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    for (size_t k = 0; k < items_.size(); ++k) {
        const auto& area = items_[k];
        FillColor(dc, area.rect, kItemBackColor);
        bool hot = enabled && static_cast<int>(k) == hot_;
        COLORREF color = enabled ? kItemTextColor : GetSysColor(COLOR_GRAYTEXT);
        // A small square marks each item.
        const int markTop = area.rect.top + (area.rect.bottom - area.rect.top - Scaled(5)) / 2;
        RECT mark{area.rect.left + Scaled(10), markTop, area.rect.left + Scaled(15), markTop + Scaled(5)};
        FillColor(dc, mark, enabled ? kHeaderColor : color);
        RECT text = area.rect;
        text.left += Scaled(22);
        font.Select(hot ? underlineFont_.get() : Font());
        SetTextColor(dc, color);
        DrawTextW(dc, groups_[area.group].items[area.item].caption.c_str(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void GroupBar::Resized(SizeChange) { Layout(); }

LRESULT GroupBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintContext paint(Handle());
            Paint(paint.Get());
            return 0;
        }
        case WM_ENABLE: InvalidateRect(Handle(), nullptr, TRUE); return 0;
        case WM_MOUSEMOVE: {
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
                tracking_ = TrackMouseEvent(&track);
            }
            const HitArea* area = HitTest({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            int hot = area ? static_cast<int>(area - items_.data()) : -1;
            if (hot != hot_) {
                hot_ = hot;
                InvalidateRect(Handle(), nullptr, TRUE);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            tracking_ = false;
            if (hot_ != -1) {
                hot_ = -1;
                InvalidateRect(Handle(), nullptr, TRUE);
            }
            return 0;
        case WM_SETCURSOR:
            if (hot_ != -1) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_LBUTTONUP:
            if (const HitArea* area =
                    HitTest({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
                Click(area->group, area->item);
            return 0;
        default: break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora::ui

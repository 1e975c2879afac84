#include "ui/GroupBar.h"

#include <shlobj.h>

#include <algorithm>
#include <cwctype>

#include "ui/DeviceContext.h"
#include "ui/GroupBarAccessible.h"
#include "ui/Theme.h"

namespace sweepora::ui {

namespace {

constexpr int kMargin = 6;
constexpr int kHeaderHeight = 26;
constexpr int kItemHeight = 28;
constexpr int kGroupGap = 6;
constexpr int kIconSize = 16;

void FillColor(HDC dc, const RECT& rect, COLORREF color) { FillRect(dc, &rect, SolidBrush(color)); }

void FillRounded(HDC dc, const RECT& rect, COLORREF color, int radius) {
    SelectedObject brush(dc, SolidBrush(color));
    SelectedObject pen(dc, GetStockObject(NULL_PEN));
    // A null pen leaves the right and bottom edge out: the shape is one pixel larger to fill the rectangle.
    RoundRect(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1, radius * 2, radius * 2);
}

void OutlineRounded(HDC dc, const RECT& rect, COLORREF color, int width, int radius) {
    UniqueGdiObject line(CreatePen(PS_INSIDEFRAME, width, color));
    SelectedObject pen(dc, line.get());
    SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius * 2, radius * 2);
}

// The system's stock picture at a size in pixels; null where the system has none.
HICON StockIcon(SHSTOCKICONID id, int size) {
    if (id == SIID_INVALID) return nullptr;
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof(info);
    if (FAILED(SHGetStockIconInfo(id, SHGSI_ICONLOCATION, &info))) return nullptr;
    HICON icon = nullptr;
    if (FAILED(SHDefExtractIconW(info.szPath, info.iIcon, 0, &icon, nullptr, static_cast<UINT>(size)))) return nullptr;
    return icon;
}

// The caption as DrawText shows it with its access key underlined.
std::wstring WithPrefix(const std::wstring& caption, wchar_t key) {
    std::wstring text;
    bool marked = false;
    for (wchar_t c : caption) {
        if (c == L'&') text += L'&';
        if (!marked && key && std::towupper(c) == key) {
            text += L'&';
            marked = true;
        }
        text += c;
    }
    return text;
}

POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

GroupBar::~GroupBar() {
    if (accessible_) {
        accessible_->Disconnect();
        accessible_->Release();
    }
}

void GroupBar::Create(HWND parent, int x, int y, int width, int height, const std::wstring& name) {
    auto layout = ChildWindowSpec(L"SweeporaGroupBar", parent, x, y, width, height, Surface::Navigation);
    layout.style |= WS_TABSTOP;
    layout.caption = name;
    CreateFromSpec(layout);
    DpiChanged();
}

void GroupBar::DpiChanged() {
    Layout();
    LoadIcons();
}

void GroupBar::LoadIcons() {
    icons_.clear();
    for (const auto& area : items_)
        icons_.emplace_back(StockIcon(groups_[area.group].items[area.item].icon, Scaled(kIconSize)));
}

int GroupBar::AddGroup(const std::wstring& caption) {
    groups_.push_back({caption, {}});
    Layout();
    return static_cast<int>(groups_.size()) - 1;
}

void GroupBar::AddItem(int group, const std::wstring& caption, std::function<void()> onClick, SHSTOCKICONID icon) {
    groups_.at(group).items.push_back({caption, std::move(onClick), 0, icon});
    AssignAccessKeys();
    Layout();
    LoadIcons();
}

// Each item, in order, takes the first free initial of its caption's words, else its first free letter
// or digit: keys stay put when items are added after the others.
void GroupBar::AssignAccessKeys() {
    std::wstring used;
    auto take = [&used](GroupBarItem& item, bool initialsOnly) {
        for (size_t k = 0; k < item.caption.size(); ++k) {
            wchar_t c = static_cast<wchar_t>(std::towupper(item.caption[k]));
            bool initial = k == 0 || item.caption[k - 1] == L' ';
            if (!std::iswalnum(c) || (initialsOnly && !initial) || used.find(c) != std::wstring::npos) continue;
            item.accessKey = c;
            used += c;
            return true;
        }
        return false;
    };
    for (auto& group : groups_)
        for (auto& item : group.items) {
            item.accessKey = 0;
            if (!take(item, true)) take(item, false);
        }
}

int GroupBar::FlatIndex(int group, int item) const {
    for (size_t k = 0; k < items_.size(); ++k)
        if (items_[k].group == group && items_[k].item == item) return static_cast<int>(k);
    return -1;
}

const GroupBarItem& GroupBar::ItemAt(int index) const {
    const auto& area = items_.at(static_cast<size_t>(index));
    return groups_[area.group].items[area.item];
}

void GroupBar::Click(int group, int item) {
    if (!Enabled()) return;
    clicked_ = FlatIndex(group, item);
    auto handler = groups_.at(group).items.at(item).onClick;  // a copy: the handler may change the bar
    if (handler) handler();
}

void GroupBar::ClickFlat(int index) {
    if (index >= 0 && index < static_cast<int>(items_.size())) Click(items_[index].group, items_[index].item);
}

std::pair<int, int> GroupBar::FocusedItem() const {
    if (items_.empty()) return {-1, -1};
    return {items_[focus_].group, items_[focus_].item};
}

void GroupBar::SetFocusedItem(int group, int item) { MoveFocus(FlatIndex(group, item)); }

std::pair<int, int> GroupBar::CurrentItem() const { return current_; }

void GroupBar::SetCurrentItem(int group, int item) {
    current_ = FlatIndex(group, item) >= 0 ? std::pair(group, item) : std::pair(-1, -1);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void GroupBar::MoveFocus(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    focus_ = index;
    InvalidateRect(Handle(), nullptr, TRUE);
    if (GetFocus() == Handle()) NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, focus_ + 1);
}

void GroupBar::CycleGroup(int group, int step) {
    const int count = static_cast<int>(groups_.at(group).items.size());
    if (count == 0 || !Enabled()) return;
    const bool inGroup = clicked_ >= 0 && items_[clicked_].group == group;
    int next = inGroup ? ((items_[clicked_].item + step) % count + count) % count : (step > 0 ? 0 : count - 1);
    MoveFocus(FlatIndex(group, next));
    Click(group, next);
}

bool GroupBar::AccessKey(wchar_t key) {
    key = static_cast<wchar_t>(std::towupper(key));
    for (size_t k = 0; k < items_.size(); ++k)
        if (ItemAt(static_cast<int>(k)).accessKey == key) {
            SetFocus(Handle());
            MoveFocus(static_cast<int>(k));
            ClickFlat(static_cast<int>(k));
            return true;
        }
    return false;
}

bool GroupBar::KeyDown(WPARAM key) {
    const int last = static_cast<int>(items_.size()) - 1;
    if (last < 0) return false;
    const int group = items_[focus_].group;
    switch (key) {
        case VK_UP: MoveFocus(std::max(focus_ - 1, 0)); return true;
        case VK_DOWN: MoveFocus(std::min(focus_ + 1, last)); return true;
        case VK_HOME: MoveFocus(0); return true;
        case VK_END: MoveFocus(last); return true;
        case VK_LEFT:
        case VK_PRIOR:
            // The first item of this group, or from there that of the group before.
            for (int g = items_[focus_].item == 0 ? group - 1 : group; g >= 0; --g)
                if (int first = FlatIndex(g, 0); first >= 0) return MoveFocus(first), true;
            return true;
        case VK_RIGHT:
        case VK_NEXT:
            for (int g = group + 1; g < static_cast<int>(groups_.size()); ++g)
                if (int first = FlatIndex(g, 0); first >= 0) return MoveFocus(first), true;
            return true;
        case VK_RETURN:
        case VK_SPACE: ClickFlat(focus_); return true;
        default: return false;
    }
}

void GroupBar::Layout() {
    headers_.clear();
    items_.clear();
    // In pixels: the areas are painted and hit by the mouse.
    RECT client = PixelClientRect();
    const int margin = Scaled(kMargin);
    int headerHeight = Scaled(kHeaderHeight), itemHeight = Scaled(kItemHeight), headerGap = Scaled(2),
        groupGap = Scaled(kGroupGap);
    // Every panel and tool adds an item: when they no longer fit the bar's height, the rows and gaps shrink
    // (never below a line of text) so that the last command stays on screen.
    size_t itemCount = 0;
    for (const auto& group : groups_) itemCount += group.items.size();
    const int natural = margin + static_cast<int>(groups_.size()) * (headerHeight + headerGap + groupGap) +
                        static_cast<int>(itemCount) * itemHeight;
    if (natural > client.bottom && client.bottom > 0) {
        auto shrink = [&](int size, int least) {
            return std::max(least, static_cast<int>(static_cast<long long>(size) * client.bottom / natural));
        };
        const int line = Scaled(17);
        headerHeight = shrink(headerHeight, line + Scaled(2));
        itemHeight = shrink(itemHeight, line);
        headerGap = shrink(headerGap, Scaled(2));
        groupGap = shrink(groupGap, Scaled(4));
    }
    int y = margin;
    for (size_t g = 0; g < groups_.size(); ++g) {
        headers_.push_back({margin, y, client.right - margin, y + headerHeight});
        y += headerHeight + headerGap;
        for (size_t i = 0; i < groups_[g].items.size(); ++i) {
            items_.push_back({{margin, y, client.right - margin, y + itemHeight}, static_cast<int>(g),
                              static_cast<int>(i)});
            y += itemHeight;
        }
        y += groupGap;
    }
    focus_ = std::clamp(focus_, 0, std::max(0, static_cast<int>(items_.size()) - 1));
    InvalidateRect(Handle(), nullptr, TRUE);
}

const GroupBar::HitArea* GroupBar::HitTest(POINT point) const {
    for (const auto& area : items_)
        if (PtInRect(&area.rect, point)) return &area;
    return nullptr;
}

void GroupBar::Paint(HDC dc) const {
    const Palette palette = CurrentPalette();
    RECT client = PixelClientRect();
    FillColor(dc, client, palette.navigation);
    SetBkMode(dc, TRANSPARENT);
    SelectedObject font(dc, ThemeFont(Dpi(), {.bold = true}));
    SetTextColor(dc, Enabled() ? palette.subtleText : palette.disabledText);
    for (size_t g = 0; g < groups_.size(); ++g) {
        RECT text = headers_[g];
        text.left += Scaled(8);
        DrawTextW(dc, groups_[g].caption.c_str(), -1, &text, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    font.Select(Font());
    for (size_t k = 0; k < items_.size(); ++k) PaintRow(dc, static_cast<int>(k), palette);
}

void GroupBar::PaintRow(HDC dc, int index, const Palette& palette) const {
    const bool enabled = Enabled();
    const bool hideKeys = (SendMessageW(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
    const auto& area = items_[index];
    const auto& item = groups_[area.group].items[area.item];
    const bool current = current_ == std::pair(area.group, area.item);
    const bool hot = enabled && index == hot_;
    const bool withFocus = GetFocus() == Handle() && index == focus_;
    RECT row = area.rect;
    InflateRect(&row, 0, -Scaled(1));
    const int radius = Scaled(4);
    if (current) FillRounded(dc, row, palette.selection, radius);
    else if (hot) FillRounded(dc, row, palette.hover, radius);
    // Under high contrast the row under the mouse is framed: its fill is the pane's own colour.
    if (hot && !current && CurrentThemeMode() == ThemeMode::HighContrast)
        OutlineRounded(dc, row, palette.accent, 1, radius);
    if (current) {
        const int barHeight = std::min<int>(Scaled(16), row.bottom - row.top - Scaled(4));
        const int top = row.top + (row.bottom - row.top - barHeight) / 2;
        RECT bar{row.left + Scaled(3), top, row.left + Scaled(6), top + barHeight};
        FillRounded(dc, bar, enabled ? palette.accent : palette.disabledText, Scaled(1));
    }
    const int iconSize = Scaled(kIconSize);
    if (static_cast<size_t>(index) < icons_.size() && icons_[index])
        DrawIconEx(dc, row.left + Scaled(12), row.top + (row.bottom - row.top - iconSize) / 2, icons_[index].get(),
                   iconSize, iconSize, 0, nullptr, DI_NORMAL);
    RECT text = row;
    text.left += Scaled(12) + iconSize + Scaled(10);
    text.right -= Scaled(4);
    SetTextColor(dc, !enabled ? palette.disabledText : current ? palette.selectionText : palette.text);
    DrawTextW(dc, WithPrefix(item.caption, item.accessKey).c_str(), -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (hideKeys ? DT_HIDEPREFIX : 0));
    if (withFocus) OutlineRounded(dc, row, palette.text, Scaled(2), radius);
}

void GroupBar::Resized(SizeChange) { Layout(); }

LRESULT GroupBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintContext paint(Handle());
            Paint(paint.Get());
            return 0;
        }
        case WM_ERASEBKGND: return 1;  // Paint fills it all
        case WM_ENABLE: InvalidateRect(Handle(), nullptr, TRUE); return 0;
        case WM_UPDATEUISTATE:
            InvalidateRect(Handle(), nullptr, TRUE);
            break;
        case WM_SETFOCUS:
            InvalidateRect(Handle(), nullptr, TRUE);
            NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), OBJID_CLIENT, focus_ + 1);
            return 0;
        case WM_KILLFOCUS: InvalidateRect(Handle(), nullptr, TRUE); return 0;
        case WM_GETDLGCODE: {
            // The arrows, and Enter for a click, are the bar's; Tab and Escape stay the window's.
            auto msg = reinterpret_cast<const MSG*>(lParam);
            LRESULT code = DLGC_WANTARROWS;
            if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            if (KeyDown(wParam)) return 0;
            break;
        case WM_GETOBJECT:
            if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
                if (!accessible_) accessible_ = new GroupBarAccessible(*this);
                return LresultFromObject(IID_IAccessible, wParam, accessible_);
            }
            break;
        case WM_MOUSEMOVE: {
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
                tracking_ = TrackMouseEvent(&track);
            }
            const HitArea* area = HitTest(PointOf(lParam));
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
        case WM_LBUTTONDOWN:
            if (const HitArea* area = HitTest(PointOf(lParam))) {
                focus_ = static_cast<int>(area - items_.data());
                SetFocus(Handle());
                InvalidateRect(Handle(), nullptr, TRUE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (const HitArea* area = HitTest(PointOf(lParam))) Click(area->group, area->item);
            return 0;
        default: break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora::ui

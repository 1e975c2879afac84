#include "erase/EraserPanel.h"

#include <algorithm>

#include "ui/Banner.h"
#include "ui/Panel.h"

namespace sweepora {

namespace {

constexpr int kMargin = 12;
constexpr int kGroupGap = 10;
constexpr int kRowHeight = 24;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;

}  // namespace

TEraserPanel::TEraserPanel(const wchar_t* className, EraserPanelId panel, const std::wstring& title,
                           const std::wstring& subtitle)
    : panelId_(panel), title_(title), subtitle_(subtitle) {
    // Not clipping its children: its group boxes need their inside painted.
    CreateFromSpec(ui::HostableWindowSpec(className, kWidth, kHeight));
    LayOutGroups();
    bCheck.Create(Handle(), L"Check All", kWidth - kMargin - kButtonWidth, kHeight - kMargin - kButtonHeight,
                  kButtonWidth, kButtonHeight);
    bCheck.OnClick = [this] { bCheckClick(); };
}

void TEraserPanel::LayOutGroups() {
    auto tracks = TracksOf(panelId_);
    std::vector<std::wstring_view> captions;
    for (const auto& track : tracks)
        if (std::find(captions.begin(), captions.end(), track.group) == captions.end()) captions.push_back(track.group);

    int columns = static_cast<int>(captions.size());
    int width = (kWidth - 2 * kMargin - (columns - 1) * kGroupGap) / columns;
    for (int column = 0; column < columns; ++column) {
        int x = kMargin + column * (width + kGroupGap), y = kHeaderHeight + 14;
        int rows = static_cast<int>(std::count_if(tracks.begin(), tracks.end(),
                                                  [&](const TrackInfo& t) { return t.group == captions[column]; }));
        groups_.emplace_back().Create(Handle(), std::wstring(captions[column]), x, y, width, 30 + rows * kRowHeight);
        int row = 0;
        for (const auto& track : tracks) {
            if (track.group != captions[column]) continue;
            auto& box = boxes_.emplace_back();
            box.Create(Handle(), std::wstring(track.caption), x + 14, y + 22 + row++ * kRowHeight);
            box.Tag = track.id;
            box.OnClick = [this] { Klik(); };
        }
    }
}

ui::CheckBox* TEraserPanel::BoxOf(int trackId) {
    for (auto& box : boxes_)
        if (box.Tag == trackId) return &box;
    return nullptr;
}

void TEraserPanel::Klik() {
    if (RebuildEraseList) RebuildEraseList();
}

void TEraserPanel::bCheckClick() {
    bool down = bCheck.Down();
    for (auto& box : boxes_) box.SetChecked(down);
    bCheck.SetText(down ? L"Uncheck All" : L"Check All");
}

void TEraserPanel::FormShow() {
    bool allChecked = std::all_of(boxes_.begin(), boxes_.end(), [](const ui::CheckBox& box) { return box.Checked(); });
    bCheck.SetDown(allChecked);
    bCheck.SetText(allChecked ? L"Uncheck All" : L"Check All");
}

LRESULT TEraserPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            RECT client = ClientRect();
            bCheck.SetBounds(client.right - kMargin - kButtonWidth, client.bottom - kMargin - kButtonHeight,
                             kButtonWidth, kButtonHeight);
            RECT header{0, 0, PixelClientRect().right, Scaled(kHeaderHeight)};
            InvalidateRect(Handle(), &header, FALSE);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            RECT client = PixelClientRect();
            ui::PaintBanner(dc, {0, 0, client.right, Scaled(kHeaderHeight)}, title_, subtitle_);
            EndPaint(Handle(), &paint);
            return 0;
        }
        default: return Window::HandleMessage(message, wParam, lParam);
    }
}

TrackSelection ChosenOn(std::span<TEraserPanel* const> panels) {
    TrackSelection selection;
    for (const TEraserPanel* panel : panels)
        for (const auto& box : panel->CheckBoxes())
            if (box.Checked()) selection.Set(box.Tag, true);
    return selection;
}

}  // namespace sweepora

#include "erase/EraserPanel.h"

#include <algorithm>
#include <utility>

#include "ui/Dpi.h"
#include "ui/DeviceContext.h"
#include "ui/PageHeader.h"
#include "ui/Panel.h"

namespace sweepora {

namespace {

constexpr int kMargin = 12;
constexpr int kGroupGap = 10;
constexpr int kRowHeight = 20;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
constexpr wchar_t kNotFound[] = L" (not found)";
constexpr size_t kNoGroup = static_cast<size_t>(-1);

}  // namespace

TEraserPanel::TEraserPanel(const wchar_t* className, EraserPanelId panel, const std::wstring& title,
                           const std::wstring& subtitle, std::vector<int> groupsPerRow, bool groupBoxes)
    : panelId_(panel), title_(title), subtitle_(subtitle) {
    // Not clipping its children: its group boxes need their inside painted.
    CreateFromSpec(ui::HostableWindowSpec(className, kWidth, kHeight));
    if (groupBoxes) {
        LayOutGroups(std::move(groupsPerRow));
        // Before "Check All": Tab reaches them in reading order.
        chkShowAll.Create(Handle(), L"Show all programs", kMargin, kHeight - kMargin - kButtonHeight + 4);
        chkShowAll.OnClick = [this] {
            if (ShowAllProgramsClick) ShowAllProgramsClick(chkShowAll.Checked());
        };
    }
    bCheck.Create(Handle(), L"Check All", kWidth - kMargin - kButtonWidth, kHeight - kMargin - kButtonHeight,
                  kButtonWidth, kButtonHeight);
    bCheck.OnClick = [this] { bCheckClick(); };
}

void TEraserPanel::LayOutGroups(std::vector<int> groupsPerRow) {
    auto tracks = TracksOf(panelId_);
    std::vector<std::wstring_view> captions;
    for (const auto& track : tracks)
        if (std::find(captions.begin(), captions.end(), track.group) == captions.end()) captions.push_back(track.group);
    auto rowsOf = [&](std::wstring_view caption) {
        return static_cast<int>(
            std::count_if(tracks.begin(), tracks.end(), [&](const TrackInfo& t) { return t.group == caption; }));
    };
    if (groupsPerRow.empty()) groupsPerRow.push_back(static_cast<int>(captions.size()));

    size_t next = 0;
    int y = kHeaderHeight + 14;
    for (int columns : groupsPerRow) {
        int width = (kWidth - 2 * kMargin - (columns - 1) * kGroupGap) / columns, tallest = 0;
        for (int column = 0; column < columns && next < captions.size(); ++column, ++next) {
            std::wstring_view caption = captions[next];
            int x = kMargin + column * (width + kGroupGap), height = 28 + rowsOf(caption) * kRowHeight;
            tallest = std::max(tallest, height);
            groups_.emplace_back().Create(Handle(), std::wstring(caption), x, y, width, height);
            int row = 0;
            for (const auto& track : tracks)
                if (track.group == caption) {
                    AddBox(track, x + 14, y + 22 + row++ * kRowHeight);
                    groupOf_.back() = groups_.size() - 1;
                }
        }
        y += tallest + kGroupGap;
    }
}

ui::CheckBox& TEraserPanel::AddBox(const TrackInfo& track, int x, int y) {
    auto& box = boxes_.emplace_back();
    box.Create(Handle(), std::wstring(track.caption), x, y);
    box.Tag = track.id;
    box.OnClick = [this] { Klik(); };
    groupOf_.push_back(kNoGroup);
    return box;
}

ui::CheckBox* TEraserPanel::BoxOf(int trackId) {
    for (auto& box : boxes_)
        if (box.Tag == trackId) return &box;
    return nullptr;
}

void TEraserPanel::ShowTrackSize(int trackId, const std::wstring& text) {
    ui::CheckBox* box = BoxOf(trackId);
    if (!box) return;
    auto found = std::find_if(sizes_.begin(), sizes_.end(), [&](const ui::Label& size) { return size.Tag == trackId; });
    ui::Label* label = found != sizes_.end() ? &*found : nullptr;
    if (!label) {
        label = &sizes_.emplace_back();
        label->Create(Handle(), text, 0, 0);
        label->Tag = trackId;
    } else {
        label->SetText(text);
        label->FitToCaption();
    }
    PlaceTrackSize(*box, *label);
    label->SetVisible(!text.empty());
}

void TEraserPanel::PlaceTrackSize(const ui::CheckBox& box, const ui::Label& label) const {
    // At the right edge of the box's group, so that the sizes of a group stand in a column; never over
    // the box or a link beside it (the keep lists' links), which may leave it reaching past the edge.
    const RECT at = box.Bounds();
    int right = kWidth - kMargin;
    for (const ui::GroupBox& group : groups_) {
        const RECT bounds = group.Bounds();
        if (bounds.left <= at.left && at.right <= bounds.right && bounds.top <= at.top && at.bottom <= bounds.bottom)
            right = bounds.right - 8;
    }
    int left = at.right + 4;
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const ui::Control* control = ui::Control::FromHandle(child);
        if (!control || control == &box || control == &label || !control->Visible()) continue;
        const RECT other = control->Bounds();
        if (other.top < at.bottom && at.top < other.bottom && other.left >= at.right && other.left < right)
            left = std::max(left, static_cast<int>(other.right) + 6);
    }
    const RECT size = label.Bounds();
    const int width = size.right - size.left, height = size.bottom - size.top;
    label.SetBounds(std::max(left, right - width), at.top + (at.bottom - at.top - height) / 2, width, height);
}

std::wstring TEraserPanel::TrackSize(int trackId) const {
    for (const ui::Label& size : sizes_)
        if (size.Tag == trackId && size.Visible()) return size.Text();
    return {};
}

void TEraserPanel::ClearTrackSizes() {
    for (ui::Label& size : sizes_) size.SetVisible(false);
}

void TEraserPanel::Klik() {
    if (RebuildEraseList) RebuildEraseList();
}

void TEraserPanel::bCheckClick() {
    bool down = bCheck.Down();
    for (auto& box : boxes_)
        if (box.Enabled()) box.SetChecked(down);  // neither a box a policy sets nor one not found
    bCheck.SetText(down ? L"Uncheck All" : L"Check All");
}

void TEraserPanel::ApplyTrackPolicy(const TrackPolicy& policy) {
    for (auto& box : boxes_) {
        TrackLock lock = policy.LockOf(box.Tag);
        if (lock == TrackLock::None) {
            if (locked_.erase(box.Tag)) {
                box.SetEnabled(!notShown_.contains(box.Tag));
                tips_.Remove(box);
            }
            continue;
        }
        locked_.insert(box.Tag);
        box.SetChecked(lock == TrackLock::AlwaysErased);
        box.SetEnabled(false);
        tips_.Set(box, kSetByOrganisation);
    }
}

void TEraserPanel::ShowFound(const std::function<bool(int trackId)>& found, bool showAll) {
    if (chkShowAll.Handle() && chkShowAll.Checked() != showAll) {
        auto click = std::exchange(chkShowAll.OnClick, nullptr);
        chkShowAll.SetChecked(showAll);
        chkShowAll.OnClick = std::move(click);
    }
    const UINT dpi = ui::DpiOf(Handle());
    auto shownOf = [&](const ui::CheckBox& box) { return showAll || found(box.Tag); };
    // A browser's group none of whose boxes is shown says so once, in its caption; the groups of the other
    // panels hold several programs each, and each box says it.
    const bool groupIsOneProgram = panelId_ == EraserPanelId::Browsers || panelId_ == EraserPanelId::MoreBrowsers;
    std::vector<bool> groupShown(groups_.size(), !groupIsOneProgram);
    for (size_t at = 0; at < boxes_.size(); ++at)
        if (groupOf_[at] != kNoGroup && shownOf(boxes_[at])) groupShown[groupOf_[at]] = true;
    for (size_t group = 0; group < groups_.size(); ++group) {
        std::wstring caption = groups_[group].Text();
        if (const size_t marked = caption.find(kNotFound); marked != std::wstring::npos) caption.erase(marked);
        while (!caption.empty() && caption.back() == L' ') caption.pop_back();
        caption += std::wstring(groupShown[group] ? L"" : kNotFound) + L"  ";
        if (caption != groups_[group].Text()) groups_[group].SetText(caption);
    }
    for (size_t at = 0; at < boxes_.size(); ++at) {
        ui::CheckBox& box = boxes_[at];
        const TrackInfo* track = FindTrack(box.Tag);
        if (!track) continue;
        const bool shown = shownOf(box);
        if (shown)
            notShown_.erase(box.Tag);
        else
            notShown_.insert(box.Tag);
        const bool saidByGroup = groupOf_[at] != kNoGroup && !groupShown[groupOf_[at]];
        const std::wstring text = std::wstring(track->caption) + (shown || saidByGroup ? L"" : kNotFound);
        box.SetEnabled(shown && !locked_.contains(box.Tag));
        if (box.Text() == text) continue;
        box.SetText(text);
        const RECT bounds = box.Bounds();
        const int width = ui::Unscale(ui::TextExtent(ui::DefaultFont(dpi), text).cx + GetSystemMetrics(SM_CXMENUCHECK), dpi) + 8;
        box.SetBounds(bounds.left, bounds.top, width, bounds.bottom - bounds.top);
    }
    BoxesResized();
    FormShow();
}

void TEraserPanel::FormShow() {
    // Only the boxes that can be ticked count; with none, the button offers to check.
    bool allChecked = std::any_of(boxes_.begin(), boxes_.end(), [](const ui::CheckBox& box) { return box.Enabled(); }) &&
                      std::all_of(boxes_.begin(), boxes_.end(),
                                  [](const ui::CheckBox& box) { return box.Checked() || !box.Enabled(); });
    bCheck.SetDown(allChecked);
    bCheck.SetText(allChecked ? L"Uncheck All" : L"Check All");
}

void TEraserPanel::Resized(ui::SizeChange) {
    RECT client = ClientRect();
    bCheck.SetBounds(client.right - kMargin - kButtonWidth, client.bottom - kMargin - kButtonHeight, kButtonWidth,
                     kButtonHeight);
    if (chkShowAll.Handle()) {
        const RECT box = chkShowAll.Bounds();
        chkShowAll.SetBounds(kMargin, client.bottom - kMargin - kButtonHeight + 4, box.right - box.left, box.bottom - box.top);
    }
    RECT header{0, 0, PixelClientRect().right, Scaled(kHeaderHeight)};
    InvalidateRect(Handle(), &header, FALSE);
    // A tip lies over its box's place, which a change of DPI moves.
    for (const auto& box : boxes_)
        if (locked_.contains(box.Tag)) tips_.Set(box, kSetByOrganisation);
}

LRESULT TEraserPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            ui::PaintContext paint(Handle());
            RECT client = PixelClientRect();
            ui::PaintPageHeader(paint.Get(), {0, 0, client.right, Scaled(kHeaderHeight)}, Dpi(), title_, subtitle_);
            return 0;
        }
        default: return Window::HandleMessage(message, wParam, lParam);
    }
}

TrackSelection ChosenOn(std::span<TEraserPanel* const> panels) {
    TrackSelection selection;
    for (const TEraserPanel* panel : panels)
        if (panel)
            for (const auto& box : panel->CheckBoxes())
                if (box.Checked()) selection.Set(box.Tag, true);
    return selection;
}

}  // namespace sweepora

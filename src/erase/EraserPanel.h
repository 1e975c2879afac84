#pragma once
// What the four eraser panels have in common: a white window with a header strip, group boxes holding one
// check box per track (tag = TrackId, caption from the catalogue) and the two-state button bCheck at the
// lower right. Every check box change asks the main window to rebuild the erase list.
#include <deque>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "erase/TrackPolicy.h"
#include "erase/TrackSelection.h"
#include "erase/Tracks.h"
#include "ui/Buttons.h"
#include "ui/ControlTips.h"
#include "ui/Label.h"
#include "ui/PageHeader.h"
#include "ui/Window.h"

namespace sweepora {

class TEraserPanel : public ui::Window {
public:
    EraserPanelId PanelId() const noexcept { return panelId_; }
    // The panel's check boxes in creation order, which is the catalogue's order.
    std::deque<ui::CheckBox>& CheckBoxes() noexcept { return boxes_; }
    const std::deque<ui::CheckBox>& CheckBoxes() const noexcept { return boxes_; }
    // The group boxes, in the catalogue's order of their tracks.
    const std::deque<ui::GroupBox>& Groups() const noexcept { return groups_; }
    // The box of a track shown on this panel; nullptr for another panel's track.
    ui::CheckBox* BoxOf(int trackId);

    ui::ToggleButton bCheck;
    // "Show all programs", at the lower left of the panels that lay out their groups; its click runs
    // ShowAllProgramsClick.
    ui::CheckBox chkShowAll;

    // The main window's answer to "Show all programs": it shows the choice on every panel.
    std::function<void(bool showAll)> ShowAllProgramsClick;

    // The main window's RebuildEraseList, run by every check box change.
    std::function<void()> RebuildEraseList;

    void Klik();
    void bCheckClick();

    // The boxes of tracks a policy sets, greyed with kSetByOrganisation as their tip: ticked when always
    // erased, unticked when never; a box no longer set is freed again. "Check All" passes them by.
    void ApplyTrackPolicy(const TrackPolicy& policy);
    bool LockedByPolicy(int trackId) const { return locked_.contains(trackId); }
    const ui::ControlTips& Tips() const noexcept { return tips_; }
    // Beside a track's box, what Analyse found for it; a track of another panel is passed over.
    void ShowTrackSize(int trackId, const std::wstring& text);
    // The size beside a track's box; empty when none shows.
    std::wstring TrackSize(int trackId) const;
    // No size beside any box.
    void ClearTrackSizes();
    // The boxes of tracks whose program is not found turn grey and say "not found" (a group whose boxes are
    // all not found says it once, in its caption), and "Check All" passes them over; with showAll every box
    // is as its caption says.
    void ShowFound(const std::function<bool(int trackId)>& found, bool showAll);

protected:
    // groupsPerRow: how many group boxes each row of the panel holds, top to bottom; empty puts them all
    // side by side in one row. Without groupBoxes the panel lays out its tracks itself (AddBox).
    TEraserPanel(const wchar_t* className, EraserPanelId panel, const std::wstring& title,
                 const std::wstring& subtitle, std::vector<int> groupsPerRow = {}, bool groupBoxes = true);
    // A check box of the track, in catalogue order, running Klik when clicked.
    ui::CheckBox& AddBox(const TrackInfo& track, int x, int y);
    void FormShow() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized(ui::SizeChange change) override;
    // Its boxes stand where they were laid out: a smaller panel scrolls them.
    std::optional<SIZE> MinimumSize() const override { return SIZE{kWidth - 12, kHeight}; }  // its right margin may go
    // After ShowFound has changed the width of boxes: what is placed beside a box follows it.
    virtual void BoxesResized() {}

    // Design size of a panel, which fits the main window's client panel at its first size.
    static constexpr int kWidth = 518;
    static constexpr int kHeight = 440;
    static constexpr int kHeaderHeight = ui::kPageHeaderHeight;

private:
    void LayOutGroups(std::vector<int> groupsPerRow);
    void PlaceTrackSize(const ui::CheckBox& box, const ui::Label& label) const;

    EraserPanelId panelId_;
    std::wstring title_, subtitle_;
    std::deque<ui::GroupBox> groups_;
    std::deque<ui::CheckBox> boxes_;
    std::set<int> locked_;
    ui::ControlTips tips_;
    std::deque<ui::Label> sizes_;  // made when a track's size is first shown; Tag is the track
    std::vector<size_t> groupOf_;  // of each box, its place in groups_; kNoGroup for a box of no group
    std::set<int> notShown_;  // the tracks ShowFound greyed as not found
};

// The tracks whose boxes are checked on the given panels (a panel not given, nullptr, counts for none).
TrackSelection ChosenOn(std::span<TEraserPanel* const> panels);

}  // namespace sweepora

#pragma once
// The Preview window: what an erase of the erase list would remove, found by a plan that changed nothing.
// One row per listed track with the count and size of its items; the items of the selected track below,
// kept by a filter text. Both lists sort by any column (click its header; again to reverse). "Erase these"
// ends the showing with mrYes, for the opener to erase the same tracks.
#include <string>
#include <vector>

#include "erase/ItemsByTrack.h"
#include "erase/ListsForm.h"
#include "erase/SortedRows.h"
#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListView.h"

namespace sweepora {

class TfrmPreview : public TListsForm {
public:
    // owner: the window the Preview is shown over.
    explicit TfrmPreview(HWND owner);

    ui::Label lbSummary;
    ui::ListView lvTracks;  // Track, Items, Size, Stays
    ui::Label lbItems;
    ui::Label lbFilter;
    ui::Edit edFilter;      // keeps the item rows that hold its words
    ui::ListView lvItems;   // Item, Size, Note
    ui::Button btnErase;    // "Erase these"
    ui::Button btnClose;

    // Shows the plan of the listed tracks (in their order); the first track is selected.
    void Fill(const std::vector<int>& listed, const ItemsByTrack& plan);
    // Lists the items of a track row, and those that would stay with their reasons.
    void lvTracksSelect(int item);
    void lvTracksColumnClick(int column);
    void lvItemsColumnClick(int column);
    void edFilterChange();
    void btnEraseClick();
    void btnCloseClick();

protected:
    void LayOut() const override;
    const ui::Control& FirstFocus() const override { return lvTracks; }

private:
    void ShowTracks(int selectTrack);
    void ShowItems();
    std::vector<int> listed_;
    ItemsByTrack plan_;
    SortedRows tracks_{{false, true, true, true}};
    SortedRows items_{{false, true, false}};
    std::wstring itemsCaption_;
};

}  // namespace sweepora

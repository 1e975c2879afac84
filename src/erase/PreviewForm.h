#pragma once
// The Preview window: what an erase of the erase list would remove, found by a plan that changed nothing.
// One row per listed track with the count and size of its items; the items of the selected track below.
#include <string>
#include <vector>

#include "erase/ItemsByTrack.h"
#include "ui/Buttons.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/Modal.h"

namespace sweepora {

class TfrmPreview : public ui::ModalWindow {
public:
    // owner: the window the Preview is shown over.
    explicit TfrmPreview(HWND owner);

    ui::Label lbSummary;
    ui::ListView lvTracks;  // Track, Items, Size, Stays
    ui::Label lbItems;
    ui::ListView lvItems;   // Item, Size, Note
    ui::Button btnClose;

    // Shows the plan of the listed tracks (in their order); the first track is selected.
    void Fill(const std::vector<int>& listed, const ItemsByTrack& plan);
    // Lists the items of a track row, and those that would stay with their reasons.
    void lvTracksSelect(int item);
    void btnCloseClick();

protected:
    void FormShow() override;
    void Resized(ui::SizeChange change) override;
    std::optional<SIZE> MinimumSize() const override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayOut() const;
    std::vector<int> listed_;
    ItemsByTrack plan_;
};

}  // namespace sweepora

/*
 * Shows a plan in two linked lists: the tracks above and the items of the selected track below.
 * Fill copies the plan and builds the track rows, and selecting one builds the item rows from the
 * copy. Both tables live in sorted row sets, tracks_ and items_, and the list views are refilled
 * from them after each sort or filter change. The window erases nothing itself; it only ends with
 * a modal result.
 */
#include "erase/PreviewForm.h"

#include "support/SizeText.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

constexpr int kFilterWidth = 200;
constexpr int kFilterLabelWidth = 36;
constexpr int kEditHeight = 22;

// Zero shows as blank. The test also keeps a negative number from turning into a huge unsigned
// one.
std::wstring SizeText(int64_t bytes) { return bytes > 0 ? ByteSizeText(static_cast<uint64_t>(bytes)) : L""; }

// The rows as the list shows them, with the sort arrow on the sorted column only.
void ShowRows(const ui::ListView& list, const SortedRows& rows, int columns) {
    list.BeginUpdate();
    list.Clear();
    // List rows are added in the order of Shown(), which is what lets the handlers turn a row
    // number back into a table row.
    for (const TableRow* row : rows.Shown()) {
        int added = list.AddItem(row->texts.empty() ? std::wstring() : row->texts[0]);
        // A row may carry fewer texts than there are columns; the rest stay blank.
        for (int column = 1; column < columns && column < static_cast<int>(row->texts.size()); ++column)
            list.SetItemText(added, column, row->texts[column]);
    }
    // The marker is 1 for ascending, -1 for descending and 0 for the columns not sorted.
    for (int column = 0; column < columns; ++column)
        list.SetSortMarker(column, column != rows.SortColumn() ? 0 : rows.Descending() ? -1 : 1);
    list.EndUpdate();
}

}  // namespace

TfrmPreview::TfrmPreview(HWND owner) : TListsForm(owner, L"TfrmPreview", L"Preview", 800, 520, SIZE{420, 320}) {
    lbSummary.Create(Handle(), L"", kMargin, kMargin, 400, kLabelHeight);
    lvTracks.Create(Handle(), 0, 0, 100, 100,
                    {{L"Track", 440}, {L"Items", 80, true}, {L"Size", 100, true}, {L"Stays", 80, true}});
    lvTracks.OnSelect = [this](int item) { lvTracksSelect(item); };
    lvTracks.OnColumnClick = [this](int column) { lvTracksColumnClick(column); };
    lvTracks.SetAccessibleName(L"Tracks");
    lbItems.Create(Handle(), L"Items of the selected track:", 0, 0, 400, kLabelHeight);
    lbFilter.Create(Handle(), L"Filter:", 0, 0, kFilterLabelWidth, kLabelHeight);
    edFilter.Create(Handle(), 0, 0, kFilterWidth, kEditHeight);
    edFilter.SetAccessibleName(L"Filter the items");
    edFilter.OnChange = [this] { edFilterChange(); };
    lvItems.Create(Handle(), 0, 0, 100, 100, {{L"Item", 440}, {L"Size", 80, true}, {L"Note", 250}});
    lvItems.SetAccessibleName(L"Items of the selected track");
    lvItems.ShowCaptionsAsPaths();
    lvItems.OnColumnClick = [this](int column) { lvItemsColumnClick(column); };
    btnErase.Create(Handle(), L"Erase these", 0, 0, kButtonWidth, kButtonHeight);
    btnErase.OnClick = [this] { btnEraseClick(); };
    btnClose.Create(Handle(), L"Close", 0, 0, kButtonWidth, kButtonHeight, true);
    btnClose.OnClick = [this] { btnCloseClick(); };
    LayOut();
}

void TfrmPreview::Fill(const std::vector<int>& listed, const ItemsByTrack& plan) {
    listed_ = listed;
    // A copy, so later selections do not depend on the caller's object.
    plan_ = plan;
    std::vector<TableRow> rows;
    for (int id : listed_) {
        const TrackInfo* info = FindTrack(id);
        if (!info) continue;
        // These values stay for a track that is listed but has no entry in the plan. The key is
        // the track id, by which the row is found again after sorting.
        TableRow row{.texts = {std::wstring(info->caption), L"0", L"", L""}, .numbers = {0, 0, 0, 0}, .key = id};
        if (const TrackItems* track = plan_.Find(id)) {
            // An error that ended the track counts as one more: two failures and an error give 3.
            const int64_t stays = static_cast<int64_t>(track->failures.size()) + (track->error.empty() ? 0 : 1);
            row.texts = {row.texts[0], std::to_wstring(track->ItemCount()), SizeText(track->Bytes()), std::to_wstring(stays)};
            // The raw figures go along with the texts, because as text 10 would come before 9.
            row.numbers = {0, track->ItemCount(), track->Bytes(), stays};
        }
        rows.push_back(std::move(row));
    }
    tracks_.SetRows(std::move(rows));
    std::wstring summary = std::to_wstring(plan_.ItemCount()) + (plan_.ItemCount() == 1 ? L" item" : L" items");
    if (plan_.Bytes() > 0) summary += L" (" + ByteSizeText(static_cast<uint64_t>(plan_.Bytes())) + L")";
    lbSummary.SetText(summary + L" would be removed. Nothing has been changed.");
    btnErase.SetEnabled(tracks_.Count() > 0);
    // With no rows the key is 0, which matches nothing, so ShowTracks clears the items.
    ShowTracks(tracks_.Count() > 0 ? tracks_.Shown().front()->key : 0);
}

// Refilling the list loses its selection, so the track is looked up by id and selected at its new
// row.
void TfrmPreview::ShowTracks(int selectTrack) {
    ShowRows(lvTracks, tracks_, 4);
    std::vector<const TableRow*> shown = tracks_.Shown();
    for (int row = 0; row < static_cast<int>(shown.size()); ++row)
        if (shown[row]->key == selectTrack) {
            lvTracks.Select(row);
            // Called directly so that the items are filled whether or not Select itself raises
            // OnSelect.
            lvTracksSelect(row);
            return;
        }
    lvTracksSelect(-1);
}

void TfrmPreview::lvTracksSelect(int item) {
    std::vector<TableRow> rows;
    itemsCaption_ = L"Items of the selected track:";
    // The row number counts in the current sort order, so it is looked up in Shown() and not in
    // listed_.
    std::vector<const TableRow*> shown = tracks_.Shown();
    if (item >= 0 && item < static_cast<int>(shown.size())) {
        const int id = shown[item]->key;
        itemsCaption_ = L"Items of \"" + TrimText(shown[item]->texts[0]) + L"\":";
        if (const TrackItems* track = plan_.Find(id)) {
            for (const EraseItem& found : track->items)
                rows.push_back({.texts = {ItemText(found), SizeText(found.bytes), L""}, .numbers = {0, found.bytes, 0}, .key = 0});
            // What stays comes after what would go, with its reason in the Note column.
            for (const auto& [stays, reason] : track->failures)
                rows.push_back({.texts = {ItemText(stays), SizeText(stays.bytes), L"Stays: " + reason},
                                .numbers = {0, stays.bytes, 0},
                                .key = 0});
            // The error row has no size, and its text goes into the Note column.
            if (!track->error.empty())
                rows.push_back({.texts = {L"(the track stops here)", L"", track->error}, .numbers = {0, 0, 0}, .key = 0});
        } else {
            // For a track without an entry in the plan; one that was reported but had nothing to
            // remove shows an empty list instead.
            rows.push_back({.texts = {L"(none listed)", L"", L""}, .numbers = {0, 0, 0}, .key = 0});
        }
    }
    items_.SetRows(std::move(rows));
    ShowItems();
}

void TfrmPreview::ShowItems() {
    ShowRows(lvItems, items_, 3);
    std::wstring caption = itemsCaption_;
    // The count is added only when the filter hides something: 3 matches among 40 items give "3 of
    // 40 shown" after the caption.
    if (!items_.Filter().empty() && lvItems.Count() != static_cast<int>(items_.Count()))
        caption += L" " + std::to_wstring(lvItems.Count()) + L" of " + std::to_wstring(items_.Count()) + L" shown";
    lbItems.SetText(caption);
}

void TfrmPreview::lvTracksColumnClick(int column) {
    const int selected = lvTracks.Selected();
    std::vector<const TableRow*> shown = tracks_.Shown();
    // The id is taken before sorting, since the same row number may mean another track afterwards.
    // With no row selected it is 0.
    const int track = selected >= 0 && selected < static_cast<int>(shown.size()) ? shown[selected]->key : 0;
    tracks_.SortBy(column);
    ShowTracks(track);
}

void TfrmPreview::lvItemsColumnClick(int column) {
    items_.SortBy(column);
    ShowItems();
}

void TfrmPreview::edFilterChange() {
    items_.SetFilter(edFilter.Text());
    ShowItems();
}

// mrYes sets this button apart from Close, Enter and Escape, which all end with mrOk.
void TfrmPreview::btnEraseClick() { SetModalResult(ui::mrYes); }

void TfrmPreview::btnCloseClick() { SetModalResult(ui::mrOk); }

void TfrmPreview::LayOut() const {
    RECT client = ClientRect();
    int width = client.right - 2 * kMargin;
    int buttonTop = client.bottom - kMargin - kButtonHeight;
    int listsTop = kMargin + kLabelHeight + 4;
    // What both lists share after the filter row and the gaps of 6 and 2 around it. A client
    // height of 480 gives a buttonTop of 444 and 444 - 8 - 30 - 22 - 8 = 376.
    int listsHeight = buttonTop - kMargin - listsTop - kEditHeight - 8;
    // Two fifths go to the tracks, multiplied first because the division drops the remainder: 376
    // gives 150, and the items get the other 226.
    int tracksHeight = listsHeight * 2 / 5;
    lbSummary.SetBounds(kMargin, kMargin, width, kLabelHeight);
    lvTracks.SetBounds(kMargin, listsTop, width, tracksHeight);
    lvTracks.ShareWidth();
    // The items' caption at the left, the filter box at the right of the same row.
    int itemsRowTop = listsTop + tracksHeight + 6;
    int filterLeft = kMargin + width - kFilterWidth;
    edFilter.SetBounds(filterLeft, itemsRowTop, kFilterWidth, kEditHeight);
    // Centres the lower label on the edit box, one unit down: (22 - 18) / 2 + 1 = 3 below the
    // row's top.
    lbFilter.SetBounds(filterLeft - 4 - kFilterLabelWidth, itemsRowTop + (kEditHeight - kLabelHeight) / 2 + 1,
                       kFilterLabelWidth, kLabelHeight);
    // The caption ends 12 units before the filter label, so a long track name cannot run under it.
    lbItems.SetBounds(kMargin, itemsRowTop + (kEditHeight - kLabelHeight) / 2 + 1,
                      filterLeft - 2 * kMargin - kFilterLabelWidth - kMargin, kLabelHeight);
    int itemsTop = itemsRowTop + kEditHeight + 2;
    lvItems.SetBounds(kMargin, itemsTop, width, buttonTop - kMargin - itemsTop);
    lvItems.ShareWidth();
    btnClose.SetBounds(client.right - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    btnErase.SetBounds(client.right - 2 * (kMargin + kButtonWidth), buttonTop, kButtonWidth, kButtonHeight);
}

}  // namespace sweepora

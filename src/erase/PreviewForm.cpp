#include "erase/PreviewForm.h"

#include "support/SizeText.h"
#include "support/TextConvert.h"

namespace sweepora {

namespace {

constexpr int kMargin = 8;
constexpr int kLabelHeight = 18;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;

std::wstring SizeText(int64_t bytes) { return bytes > 0 ? ByteSizeText(static_cast<uint64_t>(bytes)) : L""; }

}  // namespace

TfrmPreview::TfrmPreview(HWND owner) {
    ui::WindowSpec layout;
    layout.className = L"TfrmPreview";
    layout.caption = L"Preview";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    layout.x = layout.y = 0;
    layout.width = 800;
    layout.height = 520;
    layout.parent = owner;
    CreateFromSpec(layout);

    lbSummary.Create(Handle(), L"", kMargin, kMargin, 400, kLabelHeight);
    lvTracks.Create(Handle(), 0, 0, 100, 100,
                    {{L"Track", 440}, {L"Items", 80, true}, {L"Size", 100, true}, {L"Stays", 80, true}});
    lvTracks.OnSelect = [this](int item) { lvTracksSelect(item); };
    lvTracks.SetAccessibleName(L"Tracks");
    lbItems.Create(Handle(), L"Items of the selected track:", 0, 0, 400, kLabelHeight);
    lvItems.Create(Handle(), 0, 0, 100, 100, {{L"Item", 440}, {L"Size", 80, true}, {L"Note", 250}});
    lvItems.SetAccessibleName(L"Items of the selected track");
    lvItems.ShowCaptionsAsPaths();
    btnClose.Create(Handle(), L"Close", 0, 0, kButtonWidth, kButtonHeight, true);
    btnClose.OnClick = [this] { btnCloseClick(); };
    LayOut();
}

void TfrmPreview::Fill(const std::vector<int>& listed, const ItemsByTrack& plan) {
    listed_ = listed;
    plan_ = plan;
    lvTracks.BeginUpdate();
    lvTracks.Clear();
    for (int id : listed_) {
        const TrackInfo* info = FindTrack(id);
        if (!info) continue;
        int row = lvTracks.AddItem(std::wstring(info->caption));
        if (const TrackItems* track = plan_.Find(id)) {
            lvTracks.SetItemText(row, 1, std::to_wstring(track->ItemCount()));
            lvTracks.SetItemText(row, 2, SizeText(track->Bytes()));
            lvTracks.SetItemText(row, 3, std::to_wstring(track->failures.size() + (track->error.empty() ? 0 : 1)));
        } else {
            lvTracks.SetItemText(row, 1, L"0");
        }
    }
    lvTracks.EndUpdate();
    std::wstring summary = std::to_wstring(plan_.ItemCount()) + (plan_.ItemCount() == 1 ? L" item" : L" items");
    if (plan_.Bytes() > 0) summary += L" (" + ByteSizeText(static_cast<uint64_t>(plan_.Bytes())) + L")";
    lbSummary.SetText(summary + L" would be removed. Nothing has been changed.");
    if (lvTracks.Count() > 0) lvTracks.Select(0);
    lvTracksSelect(lvTracks.Count() > 0 ? 0 : -1);
}

void TfrmPreview::lvTracksSelect(int item) {
    lvItems.BeginUpdate();
    lvItems.Clear();
    std::wstring caption = L"Items of the selected track:";
    if (item >= 0 && item < static_cast<int>(lvTracks.Count())) {
        // Rows follow the listed tracks that the catalogue has, in order.
        int row = 0;
        for (int id : listed_) {
            const TrackInfo* info = FindTrack(id);
            if (!info || row++ != item) continue;
            caption = L"Items of \"" + TrimText(std::wstring(info->caption)) + L"\":";
            const TrackItems* track = plan_.Find(id);
            if (!track) {
                lvItems.AddItem(L"(none listed)");
                break;
            }
            for (const EraseItem& found : track->items)
                lvItems.SetItemText(lvItems.AddItem(ItemText(found)), 1, SizeText(found.bytes));
            for (const auto& [stays, reason] : track->failures) {
                int added = lvItems.AddItem(ItemText(stays));
                lvItems.SetItemText(added, 1, SizeText(stays.bytes));
                lvItems.SetItemText(added, 2, L"Stays: " + reason);
            }
            if (!track->error.empty()) lvItems.SetItemText(lvItems.AddItem(L"(the track stops here)"), 2, track->error);
            break;
        }
    }
    lbItems.SetText(caption);
    lvItems.EndUpdate();
}

void TfrmPreview::btnCloseClick() { SetModalResult(ui::mrOk); }

void TfrmPreview::FormShow() {
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) CenterOn(owner);
    lvTracks.SetFocus();
}

void TfrmPreview::LayOut() const {
    RECT client = ClientRect();
    int width = client.right - 2 * kMargin;
    int buttonTop = client.bottom - kMargin - kButtonHeight;
    int listsTop = kMargin + kLabelHeight + 4;
    int listsHeight = buttonTop - kMargin - listsTop - kLabelHeight - 8;
    int tracksHeight = listsHeight * 2 / 5;
    lbSummary.SetBounds(kMargin, kMargin, width, kLabelHeight);
    lvTracks.SetBounds(kMargin, listsTop, width, tracksHeight);
    lvTracks.ShareWidth();
    int itemsLabelTop = listsTop + tracksHeight + 6;
    lbItems.SetBounds(kMargin, itemsLabelTop, width, kLabelHeight);
    int itemsTop = itemsLabelTop + kLabelHeight + 2;
    lvItems.SetBounds(kMargin, itemsTop, width, buttonTop - kMargin - itemsTop);
    lvItems.ShareWidth();
    btnClose.SetBounds(client.right - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
}

void TfrmPreview::Resized(ui::SizeChange) { LayOut(); }

std::optional<SIZE> TfrmPreview::MinimumSize() const { return SIZE{420, 320}; }

LRESULT TfrmPreview::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Enter and Escape close it, as in any dialog.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam == 0 &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        btnCloseClick();
        return 0;
    }
    return ModalWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora

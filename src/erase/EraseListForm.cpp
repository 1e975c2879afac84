#include "erase/EraseListForm.h"

#include <algorithm>

#include "erase/HistoryForm.h"
#include "erase/RunHistory.h"
#include "erase/RunLog.h"
#include "erase/Tracks.h"
#include "support/ProgramFlags.h"
#include "ui/Dpi.h"
#include "ui/Panel.h"
#include "ui/ShellOpen.h"
#include "ui/StateImages.h"

namespace sweepora {

namespace {

constexpr int kMargin = 8;
constexpr int kProgressHeight = 8;
constexpr int kButtonHeight = 40;
constexpr int kLinkRowHeight = 18;
constexpr int kPreviewWidth = 90;  // also of Analyse

}  // namespace

TfrmStart::TfrmStart() {
    auto layout = ui::HostableWindowSpec(L"TfrmStart", 518, 440);
    layout.style |= WS_CLIPCHILDREN;  // no group boxes: the list repaints without flicker
    CreateFromSpec(layout);

    header.Create(Handle(), L"Start Erasing", L"The tracks ticked on the eraser panels, erased beyond recovery");
    JLV.Create(Handle(), 0, 0, 100, 100, {{L" Item to be erased", 230}, {L" Status", 250}});
    JLV.SetAccessibleName(L"Items to be erased");
    ProgressBar1.Create(Handle(), 0, 0, 100, kProgressHeight);
    // Made in reading order, which is the order Tab goes: the links under the list, then the buttons.
    lnkHistory.Create(Handle(), L"History", 0, 0);
    lnkHistory.OnClick = [this] { lnkHistoryClick(); };
    lnkOpenLog.Create(Handle(), L"Open log", 0, 0);
    lnkOpenLog.SetVisible(false);
    lnkOpenLog.OnClick = [this] { lnkOpenLogClick(); };

    btnStart.Create(Handle(), L"START ERASING WITHOUT RECOVERY", 0, 0, 100, kButtonHeight);
    btnStart.SetPrimary();
    btnStart.OnClick = [this] { btnStartClick(); };
    btnCancel.Create(Handle(), L"CANCEL ERASING", 0, 0, 100, kButtonHeight);
    btnCancel.SetPrimary();
    btnCancel.SetVisible(false);
    btnAnalyse.Create(Handle(), L"Analyse", 0, 0, kPreviewWidth, kButtonHeight);
    btnAnalyse.OnClick = [this] { btnAnalyseClick(); };
    btnPreview.Create(Handle(), L"Preview", 0, 0, kPreviewWidth, kButtonHeight);
    btnPreview.OnClick = [this] { btnPreviewClick(); };
    DpiChanged();
    btnCancel.OnClick = [this] { btnCancelClick(); };
    follow.Create(Handle());
    follow.Hide();
    summary.Create(Handle());
    summary.Hide();
    lnkCloseBrowsers.Create(Handle(), L"Close browsers and erase again", 0, 0);
    lnkCloseBrowsers.SetVisible(false);
    lnkCloseBrowsers.OnClick = [this] {
        if (CloseBrowsersAndErase) CloseBrowsersAndErase();
    };
    LayOut();
}

void TfrmStart::DpiChanged() {
    // The pictures are drawn for the DPI; the list takes the new ones before the old ones go.
    ui::ImageList images = ui::MakeStateImages(Dpi());
    JLV.SetSmallImages(images);
    ImageList1 = std::move(images);
}

void TfrmStart::LayOut() const {
    RECT client = ClientRect();
    int width = client.right - 2 * kMargin;
    int buttonTop = client.bottom - kMargin - kButtonHeight;
    int progressTop = buttonTop - kMargin - kProgressHeight;
    // Under the list: the link to the history at its left, then the offer to close browsers when a run
    // left stores they hold, and the link to the last run's log at its right once there is one.
    int listBottom = progressTop - 2 - kLinkRowHeight;
    auto placeLink = [&](const ui::LinkLabel& link, int left, bool atRight) {
        // Measured in the font of the window's DPI, so the text fits whatever DPI the label was made at.
        SIZE text = ui::TextExtent(Font(), link.Text());
        int linkWidth = ui::Unscale(text.cx, Dpi()) + 4, linkHeight = ui::Unscale(text.cy, Dpi()) + 2;
        link.SetBounds(atRight ? kMargin + width - linkWidth : left, listBottom + (kLinkRowHeight - linkHeight) / 2,
                       linkWidth, linkHeight);
        return linkWidth;
    };
    const int historyWidth = placeLink(lnkHistory, kMargin, false);
    if (offerClosing_) placeLink(lnkCloseBrowsers, kMargin + historyWidth + 3 * kMargin, false);
    if (!runLog_.empty()) placeLink(lnkOpenLog, 0, true);
    const int listTop = ui::kPageHeaderHeight + kMargin;
    // During a run the follow panel sits above the links; after one the summary takes up to half the list's
    // room.
    if (followShown_) {
        listBottom -= RunFollowPanel::kHeight + 2;
        follow.SetBounds(kMargin, listBottom + 2, width, RunFollowPanel::kHeight);
    }
    if (summaryShown_) {
        const int height = std::min(summary.NeededHeight(), (listBottom - listTop) / 2);
        listBottom -= height + 2;
        summary.SetBounds(kMargin, listBottom + 2, width, height);
    }
    JLV.SetBounds(kMargin, listTop, width, listBottom - listTop);
    JLV.ShareWidth();
    ProgressBar1.SetBounds(kMargin, progressTop, width, kProgressHeight);
    int startWidth = width - 2 * (kPreviewWidth + kMargin);
    btnStart.SetBounds(kMargin, buttonTop, startWidth, kButtonHeight);
    btnCancel.SetBounds(kMargin, buttonTop, startWidth, kButtonHeight);
    btnAnalyse.SetBounds(kMargin + startWidth + kMargin, buttonTop, kPreviewWidth, kButtonHeight);
    btnPreview.SetBounds(kMargin + startWidth + kPreviewWidth + 2 * kMargin, buttonTop, kPreviewWidth, kButtonHeight);
}

void TfrmStart::btnStartClick() {
    ResetImages();
    UpdateWindow(JLV.Handle());
    Sleep(100);
    btnStart.SetVisible(false);
    btnAnalyse.SetVisible(false);
    btnPreview.SetVisible(false);
    btnCancel.SetVisible(true);
    CancelRequested = false;
    struct Restore {  // in every case, also when the run ends with an error
        TfrmStart& form;
        ~Restore() {
            form.btnCancel.SetVisible(false);
            form.btnStart.SetVisible(true);
            form.btnAnalyse.SetVisible(true);
            form.btnPreview.SetVisible(true);
            form.ProgressBar1.SetPosition(1);
            form.ProgressBar1.SetMax(1);  // left full
        }
    } restore{*this};
    if (RunEraseList) RunEraseList();
}

void TfrmStart::btnCancelClick() { CancelRequested = true; }

void TfrmStart::lnkOpenLogClick() const {
    if (!runLog_.empty()) ui::ShellOpen(runLog_);
}

void TfrmStart::SetRunLog(const std::wstring& path) {
    runLog_ = path;
    lnkOpenLog.SetVisible(!path.empty());
    LayOut();
}

void TfrmStart::ShowFollow() {
    summary.Hide();
    summaryShown_ = false;
    follow.SetLine(L"");
    follow.Show();
    followShown_ = true;
    LayOut();
}

void TfrmStart::ShowSummary(RunSummary result) {
    follow.Hide();
    followShown_ = false;
    summary.SetSummary(std::move(result));
    summary.Show();
    summaryShown_ = true;
    LayOut();
}

void TfrmStart::HideFollow() {
    if (!followShown_) return;
    follow.Hide();
    followShown_ = false;
    LayOut();
}

void TfrmStart::HideSummary() {
    if (!summaryShown_) return;
    summary.Hide();
    summaryShown_ = false;
    LayOut();
}

void TfrmStart::OfferClosingBrowsers(bool offer) {
    offerClosing_ = offer;
    lnkCloseBrowsers.SetVisible(offer);
    LayOut();
}

void TfrmStart::btnPreviewClick() {
    if (PreviewEraseList) PreviewEraseList();
}

void TfrmStart::btnAnalyseClick() {
    if (AnalyseEraseList) AnalyseEraseList();
}

void TfrmStart::lnkHistoryClick() const {
    TfrmHistory history(GetAncestor(Handle(), GA_ROOT));
    history.Fill(ReadRunHistory(RunLog::Folder()));
    ui::ShowModal(history);
}

// The track's caption, not the box's: a box may also say that its program was not found.
void TfrmStart::AddTrack(ui::CheckBox& box) {
    const TrackInfo* track = FindTrack(box.Tag);
    const std::wstring caption = track ? std::wstring(track->caption) : box.Text();
    JLV.SetItemText(JLV.AddItem(caption, kWaitingImage, &box), 1, kStatusWaiting);
}

int TfrmStart::ItemOf(const ui::CheckBox* box) const {
    for (int item = 0, count = JLV.Count(); item < count; ++item)
        if (BoxOf(item) == box) return item;
    return -1;
}

int TfrmStart::ItemOfTrack(int trackId) const {
    for (int item = 0, count = JLV.Count(); item < count; ++item)
        if (BoxOf(item)->Tag == trackId) return item;
    return -1;
}

void TfrmStart::ResetImages() const {
    for (int item = 0, count = JLV.Count(); item < count; ++item) JLV.SetImageIndex(item, kWaitingImage);
}

void TfrmStart::ResetStatuses() const {
    for (int item = 0, count = JLV.Count(); item < count; ++item) {
        JLV.SetImageIndex(item, kWaitingImage);
        JLV.SetItemText(item, 1, kStatusWaiting);
    }
}

void TfrmStart::Resized(ui::SizeChange) { LayOut(); }

}  // namespace sweepora

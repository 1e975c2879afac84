#include "erase/EraseListForm.h"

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
constexpr COLORREF kLinkColor = RGB(0x00, 0x00, 0x80);
constexpr int kPreviewWidth = 100;

}  // namespace

TfrmStart::TfrmStart() {
    auto layout = ui::HostableWindowSpec(L"TfrmStart", 518, 440);
    layout.style |= WS_CLIPCHILDREN;  // no group boxes: the list repaints without flicker
    CreateFromSpec(layout);

    JLV.Create(Handle(), 0, 0, 100, 100, {{L" Item to be erased", 270}, {L" Status", 210}});
    JLV.SetAccessibleName(L"Items to be erased");
    ProgressBar1.Create(Handle(), 0, 0, 100, kProgressHeight);

    btnStart.Create(Handle(), L"START ERASING WITHOUT RECOVERY", 0, 0, 100, kButtonHeight);
    btnStart.OnClick = [this] { btnStartClick(); };
    btnCancel.Create(Handle(), L"CANCEL ERASING", 0, 0, 100, kButtonHeight);
    btnCancel.SetVisible(false);
    btnPreview.Create(Handle(), L"Preview", 0, 0, kPreviewWidth, kButtonHeight);
    btnPreview.OnClick = [this] { btnPreviewClick(); };
    DpiChanged();
    btnCancel.OnClick = [this] { btnCancelClick(); };
    lnkOpenLog.Create(Handle(), L"Open log", 0, 0, kLinkColor);
    lnkOpenLog.SetVisible(false);
    lnkOpenLog.OnClick = [this] { lnkOpenLogClick(); };
    lnkCloseBrowsers.Create(Handle(), L"Close browsers and erase again", 0, 0, kLinkColor);
    lnkCloseBrowsers.SetVisible(false);
    lnkCloseBrowsers.OnClick = [this] {
        if (CloseBrowsersAndErase) CloseBrowsersAndErase();
    };
    LayOut();
}

void TfrmStart::DpiChanged() {
    // The pictures and the button's icon are drawn for the DPI; the list and the button take the new ones
    // before the old ones go.
    ui::ImageList images = ui::MakeStateImages(Dpi());
    JLV.SetSmallImages(images);
    ImageList1 = std::move(images);
    UniqueIcon icon(ImageList1.IconOf(kCompletedImage));
    btnStart.SetIcon(icon.get());
    buttonIcon_ = std::move(icon);

    LOGFONTW font{};
    GetObjectW(Font(), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    UniqueGdiObject bold(CreateFontIndirectW(&font));
    btnStart.SetFont(static_cast<HFONT>(bold.get()));
    btnCancel.SetFont(static_cast<HFONT>(bold.get()));
    buttonFont_ = std::move(bold);  // the buttons use the new font before the old one goes
}

void TfrmStart::LayOut() const {
    RECT client = ClientRect();
    int width = client.right - 2 * kMargin;
    int buttonTop = client.bottom - kMargin - kButtonHeight;
    int progressTop = buttonTop - kMargin - kProgressHeight;
    // The link to the last run's log sits under the list, at its right, once there is one.
    int listBottom = progressTop - 2;
    if (!runLog_.empty() || offerClosing_) listBottom -= kLinkRowHeight;
    // Measured in the font of the window's DPI, so the text fits whatever DPI the label was made at.
    auto place = [&](const ui::LinkLabel& link, bool atRight) {
        SIZE text = ui::TextExtent(Font(), link.Text());
        int linkWidth = ui::Unscale(text.cx, Dpi()) + 4, linkHeight = ui::Unscale(text.cy, Dpi()) + 2;
        link.SetBounds(atRight ? kMargin + width - linkWidth : kMargin, listBottom + (kLinkRowHeight - linkHeight) / 2,
                       linkWidth, linkHeight);
    };
    if (!runLog_.empty()) place(lnkOpenLog, true);
    if (offerClosing_) place(lnkCloseBrowsers, false);
    JLV.SetBounds(kMargin, kMargin, width, listBottom - kMargin);
    ProgressBar1.SetBounds(kMargin, progressTop, width, kProgressHeight);
    int startWidth = width - kPreviewWidth - kMargin;
    btnStart.SetBounds(kMargin, buttonTop, startWidth, kButtonHeight);
    btnCancel.SetBounds(kMargin, buttonTop, startWidth, kButtonHeight);
    btnPreview.SetBounds(kMargin + startWidth + kMargin, buttonTop, kPreviewWidth, kButtonHeight);
}

void TfrmStart::btnStartClick() {
    ResetImages();
    UpdateWindow(JLV.Handle());
    Sleep(100);
    btnStart.SetVisible(false);
    btnPreview.SetVisible(false);
    btnCancel.SetVisible(true);
    CancelRequested = false;
    struct Restore {  // in every case, also when the run ends with an error
        TfrmStart& form;
        ~Restore() {
            form.btnCancel.SetVisible(false);
            form.btnStart.SetVisible(true);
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

void TfrmStart::OfferClosingBrowsers(bool offer) {
    offerClosing_ = offer;
    lnkCloseBrowsers.SetVisible(offer);
    LayOut();
}

void TfrmStart::btnPreviewClick() {
    if (PreviewEraseList) PreviewEraseList();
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

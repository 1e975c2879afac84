/*
 * Puts a painted header band above a TframeStartup that fills the rest of the window. The
 * constructor creates the window, the header and the frame, lays them out and only then runs the
 * start-up callback, so the callback finds both children in place. FormShow refreshes the frame's
 * listing, and a resize goes through the same LayOut as construction.
 */
#include "startup/StartupForm.h"

#include "ui/DeviceContext.h"
#include "ui/Dpi.h"

namespace sweepora {

namespace {

constexpr int kHeaderHeight = 46;

// The header's picture at a DPI: the program's icon and the page's name.
void PaintHeader(HDC dc, const RECT& client, UINT dpi) {
    auto scaled = [dpi](int length) { return ui::Scale(length, dpi); };
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int side = scaled(32);
    HICON icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, side, side, LR_SHARED));
    // Neither icon is destroyed here: the first is loaded with LR_SHARED and this one belongs to
    // the system.
    if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
    DrawIconEx(dc, scaled(8), scaled(6), icon, side, side, 0, nullptr, DI_NORMAL);
    LOGFONTW font{};
    GetObjectW(ui::DefaultFont(dpi), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    // The product keeps the sign of lfHeight: -12 becomes -18.
    font.lfHeight = font.lfHeight * 3 / 2;
    UniqueGdiObject bold(CreateFontIndirectW(&font));
    ui::SelectedObject selected(dc, bold.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x1F, 0x3F, 0x7F));
    RECT text{scaled(48), 0, client.right, scaled(kHeaderHeight - 2)};
    DrawTextW(dc, L"Startup Manager", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    RECT line{0, client.bottom - 1, client.right, client.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
}

}  // namespace

TfrmStartup::TfrmStartup(std::function<void()> startUpSequence) : startUpSequence_(std::move(startUpSequence)) {
    auto layout = ui::HostableWindowSpec(L"TfrmStartup", 518, 440);
    layout.style |= WS_CLIPCHILDREN;
    CreateFromSpec(layout);
    panHeader.Create(Handle(), 0, 0, 518, kHeaderHeight, RGB(0xFF, 0xFF, 0xFF));
    panHeader.OnPaint = [this](HDC dc, const RECT& client) { PaintHeader(dc, client, Dpi()); };
    frameStartup1 = std::make_unique<TframeStartup>(Handle(), 0, kHeaderHeight, 518, 440 - kHeaderHeight);
    // Replaces the handler the frame's constructor set; the click still ends in the frame's
    // Run2Click.
    frameStartup1->Run2.onClick = [this] { frameStartup1Run2Click(); };
    LayOut();
    FormCreate();
}

void TfrmStartup::FormCreate() {
    if (startUpSequence_) startUpSequence_();
}

void TfrmStartup::FormShow() { frameStartup1->bOnRefresh(); }

void TfrmStartup::LayOut() const {
    RECT client = ClientRect();
    panHeader.SetBounds(0, 0, client.right, kHeaderHeight);
    // The frame is null until the constructor has made it, so an earlier size change places only
    // the header.
    if (frameStartup1) frameStartup1->SetBounds(0, kHeaderHeight, client.right, client.bottom - kHeaderHeight);
}

void TfrmStartup::Resized(ui::SizeChange) { LayOut(); }

}  // namespace sweepora

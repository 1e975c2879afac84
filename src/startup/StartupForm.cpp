#include "startup/StartupForm.h"

namespace sweepora {

namespace {

constexpr int kHeaderHeight = 46;

// The header's picture: the program's icon and the page's name.
void PaintHeader(HDC dc, const RECT& client) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, LR_SHARED));
    if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
    DrawIconEx(dc, 8, 6, icon, 32, 32, 0, nullptr, DI_NORMAL);
    LOGFONTW font{};
    GetObjectW(ui::DefaultFont(), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    font.lfHeight = font.lfHeight * 3 / 2;
    UniqueGdiObject bold(CreateFontIndirectW(&font));
    HGDIOBJ old = SelectObject(dc, bold.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x1F, 0x3F, 0x7F));
    RECT text{48, 0, client.right, kHeaderHeight - 2};
    DrawTextW(dc, L"Startup Manager", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, old);
    RECT line{0, client.bottom - 1, client.right, client.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
}

}  // namespace

TfrmStartup::TfrmStartup(std::function<void()> startUpSequence) : startUpSequence_(std::move(startUpSequence)) {
    auto layout = ui::HostableWindowSpec(L"TfrmStartup", 518, 440);
    layout.style |= WS_CLIPCHILDREN;
    CreateFromSpec(layout);
    panHeader.Create(Handle(), 0, 0, 518, kHeaderHeight, RGB(0xFF, 0xFF, 0xFF));
    panHeader.OnPaint = PaintHeader;
    frameStartup1 = std::make_unique<TframeStartup>(Handle(), 0, kHeaderHeight, 518, 440 - kHeaderHeight);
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
    if (frameStartup1) frameStartup1->SetBounds(0, kHeaderHeight, client.right, client.bottom - kHeaderHeight);
}

LRESULT TfrmStartup::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        LayOut();
        return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora

/*
 * Builds a modal box of labels, a link and one button. The button and Escape both end in
 * btnOKClick, which sets the modal result, while the link opens the web page and leaves the box
 * up. The banner is not a child window: WM_PAINT draws it in the strip that kBannerHeight keeps
 * free.
 */
#include "app/AboutForm.h"

#include "SweeporaVersion.h"

#include "support/WebSite.h"
#include "ui/DeviceContext.h"
#include "ui/PageHeader.h"
#include "ui/ShellOpen.h"

namespace sweepora {

namespace {
constexpr int kBannerHeight = 64;
}

TfrmAbout::TfrmAbout(HWND owner) {
    ui::WindowSpec layout;
    layout.className = L"TfrmAbout";
    layout.caption = L"About";
    // A fixed dialog frame without any title-bar button.
    layout.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME;
    layout.x = layout.y = 0;
    layout.width = 340;
    layout.height = 220;
    layout.parent = owner;
    CreateFromSpec(layout);

    RECT client = ClientRect();
    lbVersion.Create(Handle(), L"Version " SWEEPORA_PRODUCT_VERSION_TEXT, 20, kBannerHeight + 16);
    lbWebSite.Create(Handle(), L"Web site:", 20, kBannerHeight + 40);
    // Read only once the label exists, because the link starts 6 units after its right edge.
    RECT label = lbWebSite.Bounds();
    lbAddress.Create(Handle(), WebAddress(), label.right + 6, kBannerHeight + 40);
    lbAddress.OnClick = [this] { lbAddressClick(); };
    // Placed from the client corner: 104 less the width of 88 leaves 16 units at the right, 40
    // less the height of 28 leaves 12 below.
    btnOK.Create(Handle(), L"OK", client.right - 104, client.bottom - 40, 88, 28, true);
    btnOK.OnClick = [this] { btnOKClick(); };
}

void TfrmAbout::lbAddressClick() { ui::ShellOpen(WebPage()); }

void TfrmAbout::btnOKClick() { SetModalResult(ui::mrOk); }

void TfrmAbout::FormShow() {
    CenterOn(GetWindow(Handle(), GW_OWNER));
    btnOK.SetFocus();
}

LRESULT TfrmAbout::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: return 0;  // "OK" is the only way out, or Escape, which presses it
        case WM_COMMAND:
            // A zero lParam means that no control sent the command; a control puts its window
            // handle there.
            if (lParam == 0 && LOWORD(wParam) == IDCANCEL) {
                btnOKClick();
                return 0;
            }
            return ModalWindow::HandleMessage(message, wParam, lParam);
        case WM_PAINT: {
            ui::PaintContext paint(Handle());
            RECT client = PixelClientRect();
            ui::PaintPageHeader(paint.Get(), {0, 0, client.right, Scaled(kBannerHeight)}, Dpi(), L"Sweepora",
                                L"Erases the traces of your work, beyond recovery");
            return 0;
        }
        default: return ModalWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace sweepora

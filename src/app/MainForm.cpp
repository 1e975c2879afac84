#include "app/MainForm.h"

#include "app/WebSite.h"
#include "ui/ShellOpen.h"

namespace sweepora {

TfrmMain::TfrmMain() {
    ui::WindowSpec spec;
    spec.className = L"TfrmMain";
    spec.caption = L"Sweepora";
    spec.width = 705;
    spec.height = 571;
    spec.icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    CreateFromSpec(spec);
    CenterOnScreen();

    StatusBar1.Create(Handle(), {{150, L"  Sweepora v1.9"}, {70, L"  Visit us at:"}, {200, WebAddress()}});
    StatusBar1.OnClick = [this] { StatusBar1Click(); };
}

void TfrmMain::StatusBar1Click() { ui::ShellOpen(WebPage()); }

LRESULT TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            StatusBar1.ParentResized();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace sweepora

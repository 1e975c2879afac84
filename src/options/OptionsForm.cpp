#include "options/OptionsForm.h"

namespace sweepora {

TfrmOptions::TfrmOptions(HWND owner) {
    ui::WindowSpec spec;
    spec.className = L"TfrmOptions";
    spec.caption = L"Options";
    spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    spec.exStyle = WS_EX_DLGMODALFRAME;
    spec.width = 380;
    spec.height = 300;
    spec.x = spec.y = 0;
    spec.parent = owner;
    CreateFromSpec(spec);

    grpSecurity.Create(Handle(), L"  Security  ", 12, 10, 350, 130);
    lbShred.Create(Handle(), L"Shred Algorithm to use", 26, 34);
    cmbShred.Create(Handle(), 26, 54, 240, 120,
                    {L"Random - One Pass", L"Random  - Two Pass", L"DoD 5220-22.M - Three Pass"});
    cmbShred.SetItemIndex(0);
    lbTimes.Create(Handle(), L"How manu times to shred files", 26, 86);
    TrackBar1.Create(Handle(), 22, 104, 240, 30, 1, 5, 1, true);
    TrackBar1.SetSelection(1, 1);

    grpSchedule.Create(Handle(), L"  Schedule  ", 12, 150, 350, 60);
    chkStart.Create(Handle(), L"Erase when Windows starts", 26, 176);

    SpeedButton1.Create(Handle(), L"OK", 270, 226, 92, 28, true);
    SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
}

void TfrmOptions::SpeedButton1Click() { SetModalResult(ui::mrOk); }

void TfrmOptions::FormShow() { CenterOn(GetWindow(Handle(), GW_OWNER)); }

}  // namespace sweepora

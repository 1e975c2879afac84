#include "options/OptionsForm.h"

#include "options/HomePageGuard.h"
#include "options/OptionsStorage.h"
#include "ui/ErrorReport.h"

namespace sweepora {

namespace {
constexpr int kBoxWidth = 320;  // wider than the longest caption
}  // namespace

TfrmOptions::TfrmOptions(HWND owner, Options& values) : values_(values) {
    ui::WindowSpec layout;
    layout.className = L"TfrmOptions";
    layout.caption = L"Options";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    layout.width = 400;
    layout.height = 330;
    layout.x = layout.y = 0;
    layout.parent = owner;
    CreateFromSpec(layout);

    RECT client = ClientRect();
    PageControl1.Create(Handle(), 8, 8, client.right - 16, client.bottom - 60);

    HWND general = PageControl1.AddPage(L"General").Handle();
    chkLoad.Create(general, L"Load Application on Windows Start", 14, 16, kBoxWidth);
    chkHome.Create(general, L"Protect Internet Explorer Home Page ", 14, 48, kBoxWidth);
    chkHome.OnClick = [this] { chkHomeClick(); };
    HomePage.Create(general, 32, 78, 300, 23);
    HomePage.SetAccessibleName(L"Home page");
    bCurrent.Create(general, L"Current", 32, 110, 84, 26);
    bCurrent.OnClick = [this] { bCurrentClick(); };
    chkAskBeforeErase.Create(general, L"Ask before erasing passwords, sessions or cookies", 14, 150, kBoxWidth);

    HWND security = PageControl1.AddPage(L"Security").Handle();
    lbShred.Create(security, L"Shred Algorithm to use", 14, 14);
    cmbShred.Create(security, 14, 34, 260, 120,
                    {L"Random - One Pass", L"Random  - Two Pass", L"DoD 5220-22.M - Three Pass"});
    cmbShred.SetItemIndex(0);
    cmbShred.SetAccessibleName(lbShred.Text());
    lbTimes.Create(security, L"How manu times to shred files", 14, 74);
    TrackBar1.Create(security, 10, 94, 264, 32, 1, 5, 1, true);
    TrackBar1.SetSelection(1, 1);
    TrackBar1.SetAccessibleName(lbTimes.Text());
    TrackBar1.OnChange = [this] { TrackBar1Change(); };
    lbCloseBrowsers.Create(security, L"Browsers that are open when an erase starts", 14, 138);
    // In the order of CloseBrowsersChoice.
    cmbCloseBrowsers.Create(security, 14, 158, 260, 120,
                            {L"Ask whether to close them", L"Close them first", L"Leave them open"});
    cmbCloseBrowsers.SetItemIndex(0);
    cmbCloseBrowsers.SetAccessibleName(lbCloseBrowsers.Text());

    HWND schedule = PageControl1.AddPage(L"Schedule").Handle();
    chkStart.Create(schedule, L"Erase when Windows starts", 14, 16, kBoxWidth);
    chkShut.Create(schedule, L"Erase when Windows is shutdown", 14, 48, kBoxWidth);
    chkBrowserClose.Create(schedule, L"Erase when Browser is closed", 14, 80, kBoxWidth);

    SpeedButton1.Create(Handle(), L"OK", client.right - 192, client.bottom - 42, 88, 28, true);
    SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2.Create(Handle(), L"Cancel", client.right - 96, client.bottom - 42, 88, 28);
    SpeedButton2.OnClick = [this] { SpeedButton2Click(); };

    // FormCreate
    PageControl1.SetActivePageIndex(kGeneralPage);
    ReadStoredOptions(values_);
    ShowValues();
}

TfrmOptions::~TfrmOptions() { FormDestroy(); }

void TfrmOptions::chkHomeClick() {
    bool home = chkHome.Checked();
    HomePage.SetEnabled(home);
    bCurrent.SetEnabled(home);
}

void TfrmOptions::bCurrentClick() { HomePage.SetText(CurrentStartPage()); }

void TfrmOptions::TrackBar1Change() { TrackBar1.SetSelection(TrackBar1.SelectionStart(), TrackBar1.Position()); }

void TfrmOptions::SpeedButton1Click() { SetModalResult(ui::mrOk); }

void TfrmOptions::SpeedButton2Click() {
    ShowValues();  // the value was not touched: the controls go back to it
    storageActive_ = false;
    SetModalResult(ui::mrCancel);
}

void TfrmOptions::FormShow() {
    CenterOn(GetWindow(Handle(), GW_OWNER));
    shown_ = true;
    ReadStoredOptions(values_);
    ShowValues();
    storageActive_ = true;
}

void TfrmOptions::FormClose() {
    if (storageActive_) {
        TakeValues();
        try {
            StoreOptions(values_);
        } catch (...) {
            // Shown, and the window closes all the same; the value keeps the choices for this run.
            ui::ReportCurrentException();
        }
    }
    if (ApplyOptions) ApplyOptions();
}

void TfrmOptions::FormDestroy() noexcept {
    if (ended_) return;
    ended_ = true;
    if (shown_) return;
    try {
        StoreOptions(values_);
    } catch (...) {
    }
}

void TfrmOptions::ShowValues() {
    chkLoad.SetChecked(values_.loadOnWindowsStart);
    chkHome.SetChecked(values_.protectHomePage);
    HomePage.SetText(values_.homePage);
    cmbShred.SetItemIndex(values_.shredMethod);
    TrackBar1.SetPosition(values_.shredPasses);
    chkStart.SetChecked(values_.eraseOnWindowsStart);
    chkShut.SetChecked(values_.eraseOnShutdown);
    chkBrowserClose.SetChecked(values_.eraseOnBrowserClose);
    chkAskBeforeErase.SetChecked(values_.askBeforeErase);
    cmbCloseBrowsers.SetItemIndex(values_.closeBrowsers);
    chkHomeClick();
}

void TfrmOptions::TakeValues() {
    values_.loadOnWindowsStart = chkLoad.Checked();
    values_.protectHomePage = chkHome.Checked();
    values_.homePage = HomePage.Text();
    // With no algorithm selected the method stays as it was.
    if (int index = cmbShred.ItemIndex(); index >= 0 && index < cmbShred.Count()) values_.shredMethod = index;
    values_.shredPasses = TrackBar1.Position();
    values_.eraseOnWindowsStart = chkStart.Checked();
    values_.eraseOnShutdown = chkShut.Checked();
    values_.eraseOnBrowserClose = chkBrowserClose.Checked();
    values_.askBeforeErase = chkAskBeforeErase.Checked();
    if (int index = cmbCloseBrowsers.ItemIndex(); index >= 0 && index < cmbCloseBrowsers.Count())
        values_.closeBrowsers = index;
}

}  // namespace sweepora

#include "options/OptionsForm.h"

#include "options/HomePageGuard.h"
#include "options/OptionsStorage.h"
#include "options/Policy.h"
#include "ui/ErrorReport.h"

namespace sweepora {

namespace {
constexpr int kBoxWidth = 320;  // wider than the longest caption
constexpr const wchar_t* kDayCaptions[] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"};
// The bit of Options::scheduleDays (Sunday first) of each day box (Monday first).
int DayBit(int box) { return 1 << ((box + 1) % 7); }
}  // namespace

TfrmOptions::TfrmOptions(HWND owner, Options& values)
    : ReadScheduledErase([] { return TScheduledErase::OfThisProgram().Read(); }), values_(values) {
    ui::WindowSpec layout;
    layout.className = L"TfrmOptions";
    layout.caption = L"Options";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    layout.width = 400;
    layout.height = 440 + ui::kPageHeaderHeight;
    layout.x = layout.y = 0;
    layout.parent = owner;
    CreateFromSpec(layout);

    RECT client = ClientRect();
    header.Create(Handle(), L"Options", L"When Sweepora erases, how it shreds, and what it guards");
    PageControl1.Create(Handle(), 8, ui::kPageHeaderHeight + 8, client.right - 16, client.bottom - ui::kPageHeaderHeight - 60);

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
    lbTimes.Create(security, L"How many times to shred files", 14, 74);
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
    chkShut.Create(schedule, L"Erase when Windows shuts down", 14, 48, kBoxWidth);
    chkBrowserClose.Create(schedule, L"Erase when Browser is closed", 14, 80, kBoxWidth);
    lbSchedule.Create(schedule, L"Erase on a schedule", 14, 120);
    cmbSchedule.Create(schedule, 160, 116, 190, 120, {L"Off", L"Daily", L"Weekly", L"When the computer is idle"});
    cmbSchedule.SetAccessibleName(lbSchedule.Text());
    cmbSchedule.OnChange = [this] { cmbScheduleChange(); };
    lbScheduleTime.Create(schedule, L"At (HH:MM)", 32, 154);
    ScheduleTime.Create(schedule, 160, 150, 60, 23);
    ScheduleTime.SetAccessibleName(L"Time of the erase");
    for (int box = 0; box < 7; ++box) chkDays[box].Create(schedule, kDayCaptions[box], 32 + box * 48, 184, 48);
    lbIdle.Create(schedule, L"Idle for", 32, 220);
    ScheduleIdle.Create(schedule, 160, 216, 60, 23);
    ScheduleIdle.SetAccessibleName(L"Idle minutes");
    lbIdleMinutes.Create(schedule, L"minutes", 228, 220);
    chkScheduleBattery.Create(schedule, L"Also when the computer is on battery", 32, 250, kBoxWidth - 18);
    lbNextRun.Create(schedule, L"", 14, 286, kBoxWidth + 30, 18);
    lbLastResult.Create(schedule, L"", 14, 306, kBoxWidth + 30, 18);

    SpeedButton1.Create(Handle(), L"OK", client.right - 192, client.bottom - 42, 88, 28, true);
    SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2.Create(Handle(), L"Cancel", client.right - 96, client.bottom - 42, 88, 28);
    SpeedButton2.OnClick = [this] { SpeedButton2Click(); };

    // FormCreate
    PageControl1.SetActivePageIndex(kGeneralPage);
    ReadOptionsInForce(values_);
    ShowValues();
}

TfrmOptions::~TfrmOptions() { FormDestroy(); }

void TfrmOptions::chkHomeClick() {
    bool home = chkHome.Checked();
    HomePage.SetEnabled(home);
    bCurrent.SetEnabled(home);
}

void TfrmOptions::cmbScheduleChange() {
    const auto kind = static_cast<ScheduleKind>(cmbSchedule.ItemIndex());
    const bool timed = kind == ScheduleKind::Daily || kind == ScheduleKind::Weekly;
    ScheduleTime.SetEnabled(timed);
    lbScheduleTime.SetEnabled(timed);
    for (ui::CheckBox& day : chkDays) day.SetEnabled(kind == ScheduleKind::Weekly);
    ScheduleIdle.SetEnabled(kind == ScheduleKind::Idle);
    lbIdle.SetEnabled(kind == ScheduleKind::Idle);
    lbIdleMinutes.SetEnabled(kind == ScheduleKind::Idle);
    chkScheduleBattery.SetEnabled(kind != ScheduleKind::Off && cmbSchedule.ItemIndex() >= 0);
    LockSetByPolicy();  // a field a policy sets stays greyed whatever the kind
}

void TfrmOptions::bCurrentClick() { HomePage.SetText(CurrentStartPage()); }

// The start of the selection stays and its end follows the thumb: at position 3 the marked range
// is 1 to 3.
void TfrmOptions::TrackBar1Change() { TrackBar1.SetSelection(TrackBar1.SelectionStart(), TrackBar1.Position()); }

// Nothing is saved here; the controls are read and stored in FormClose.
void TfrmOptions::SpeedButton1Click() { SetModalResult(ui::mrOk); }

void TfrmOptions::SpeedButton2Click() {
    ShowValues();  // the value was not touched: the controls go back to it
    // FormClose tests this flag, so clearing it keeps the controls from being taken back and
    // stored.
    storageActive_ = false;
    SetModalResult(ui::mrCancel);
}

void TfrmOptions::FormShow() {
    CenterOn(GetWindow(Handle(), GW_OWNER));
    shown_ = true;
    ReadOptionsInForce(values_);
    ShowValues();
    ShowTaskState();
    storageActive_ = true;
}

void TfrmOptions::FormClose() {
    if (storageActive_) {
        TakeValues();
        try {
            Store();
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
        // Nothing was chosen here: what is stored now (the console program may have changed it since the
        // start) is what goes back, written whole.
        ReadStoredOptions(values_);
        Store();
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
    cmbSchedule.SetItemIndex(values_.scheduleKind);
    ScheduleTime.SetText(TimeOfDayText(values_.scheduleTime));
    for (int box = 0; box < 7; ++box) chkDays[box].SetChecked((values_.scheduleDays & DayBit(box)) != 0);
    ScheduleIdle.SetText(std::to_wstring(values_.scheduleIdleMinutes));
    chkScheduleBattery.SetChecked(values_.scheduleOnBattery);
    chkAskBeforeErase.SetChecked(values_.askBeforeErase);
    cmbCloseBrowsers.SetItemIndex(values_.closeBrowsers);
    chkHomeClick();
    cmbScheduleChange();
}

void TfrmOptions::LockSetByPolicy() {
    const Policy policy = Policy::Read();
    auto lock = [&](const ui::Control& control, bool set) {
        control.SetEnabled(!set);
        if (set)
            tips_.Set(control, kSetByOrganisation);
        else
            tips_.Remove(control);
    };
    lock(cmbShred, policy.Sets(&Options::shredMethod));
    lock(TrackBar1, policy.Sets(&Options::shredPasses));
    lock(chkStart, policy.Sets(&Options::eraseOnWindowsStart));
    lock(chkShut, policy.Sets(&Options::eraseOnShutdown));
    lock(chkBrowserClose, policy.Sets(&Options::eraseOnBrowserClose));
    // The schedule's fields are enabled by the kind chosen (cmbScheduleChange); a policy only greys them.
    auto lockOnly = [&](const ui::Control& control, bool set) {
        if (set)
            lock(control, true);
        else
            tips_.Remove(control);
    };
    lock(cmbSchedule, policy.Sets(&Options::scheduleKind));
    lockOnly(ScheduleTime, policy.Sets(&Options::scheduleTime));
    for (const ui::CheckBox& day : chkDays) lockOnly(day, policy.Sets(&Options::scheduleDays));
    lockOnly(ScheduleIdle, policy.Sets(&Options::scheduleIdleMinutes));
    lockOnly(chkScheduleBattery, policy.Sets(&Options::scheduleOnBattery));
}

void TfrmOptions::Store() const {
    Options stored;
    ReadStoredOptions(stored);
    StoreOptions(Policy::Read().Storable(values_, stored));
}

void TfrmOptions::ShowTaskState() {
    auto task = ReadScheduledErase();
    lbNextRun.SetText(L"Next run: " + (!task             ? std::wstring(L"none")
                                       : task->nextRun ? ScheduleTimeText(*task->nextRun)
                                                       : std::wstring(L"not known")));
    lbLastResult.SetText(L"Last result: " + (task ? LastResultText(*task) : std::wstring(L"none")));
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
    // A field that holds no valid value leaves its setting as it was.
    if (int index = cmbSchedule.ItemIndex(); index >= 0 && index < cmbSchedule.Count()) values_.scheduleKind = index;
    if (auto time = ParseTimeOfDay(ScheduleTime.Text())) values_.scheduleTime = *time;
    int days = 0;
    for (int box = 0; box < 7; ++box)
        if (chkDays[box].Checked()) days |= DayBit(box);
    if (days) values_.scheduleDays = days;
    if (auto idle = ParseIdleMinutes(ScheduleIdle.Text())) values_.scheduleIdleMinutes = *idle;
    values_.scheduleOnBattery = chkScheduleBattery.Checked();
    Policy::Read().ApplyTo(values_);  // what a policy sets stays whatever a control shows
}

}  // namespace sweepora

#pragma once
// The Options window: shows the program's Options value (OptionsStorage.h) on three pages. The value is read
// from the registry when the window is created and each time it is shown, copied into the controls when
// shown, and taken back from them, written and applied when the window closes other than by "Cancel". The
// erase runs, the schedule and the home page guard read the value, never these controls.
#include <functional>
#include <string>

#include "options/OptionsStorage.h"
#include "options/ScheduledErase.h"
#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/ControlTips.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Modal.h"
#include "ui/PageControl.h"
#include "ui/PageHeader.h"
#include "ui/TrackBar.h"

namespace sweepora {

class TfrmOptions : public ui::ModalWindow {
public:
    // owner: the main window, over which the dialog is centred; values: the program's Options, which the
    // window reads from the registry and shows.
    TfrmOptions(HWND owner, Options& values);
    // At program end, writes the values back when the window was never shown.
    ~TfrmOptions() override;

    enum Page { kGeneralPage = 0, kSecurityPage = 1, kSchedulePage = 2 };

    ui::PageHeader header;
    ui::PageControl PageControl1;
    // "General"
    ui::CheckBox chkLoad;  // "Load Application on Windows Start"
    ui::CheckBox chkHome;  // "Protect Internet Explorer Home Page "
    ui::Edit HomePage;     // the home page to enforce; enabled with chkHome
    ui::Button bCurrent;   // "Current": copies the present start page; enabled with chkHome
    ui::CheckBox chkAskBeforeErase;  // ask before "START ERASING" takes passwords, sessions or cookies
    // "Security"
    ui::Label lbShred;
    ui::ComboBox cmbShred;  // "Shred Algorithm to use"; item index = ShredMethod
    ui::Label lbTimes;
    ui::TrackBar TrackBar1;  // "How many times to shred files", 1..5 = ShredPasses
    ui::Label lbCloseBrowsers;
    ui::ComboBox cmbCloseBrowsers;  // running browsers before an erase; item index = CloseBrowsersChoice
    // "Schedule"
    ui::CheckBox chkStart;         // "Erase when Windows starts"
    ui::CheckBox chkShut;          // "Erase when Windows shuts down"
    ui::CheckBox chkBrowserClose;  // "Erase when Browser is closed"
    ui::Label lbSchedule;
    ui::ComboBox cmbSchedule;       // "Erase on a schedule": item index = ScheduleKind
    ui::Label lbScheduleTime;
    ui::Edit ScheduleTime;          // "HH:MM" of a daily or weekly erase
    ui::CheckBox chkDays[7];        // the days of a weekly erase, Monday first
    ui::Label lbIdle, lbIdleMinutes;
    ui::Edit ScheduleIdle;          // the idle minutes, 1..999
    ui::CheckBox chkScheduleBattery;  // "Also when the computer is on battery"
    ui::Label lbNextRun, lbLastResult;  // read from the task each time the window is shown

    ui::Button SpeedButton1;  // "OK"
    ui::Button SpeedButton2;  // "Cancel"

    // The main window's ApplyOptions, run by FormClose; set by the main window.
    std::function<void()> ApplyOptions;
    // The scheduled erase's task as the service gives it back; tests whose registry is redirected put
    // their own here.
    std::function<std::optional<TScheduledEraseTask>()> ReadScheduledErase;

    void chkHomeClick();
    // Enables what the chosen kind of schedule uses.
    void cmbScheduleChange();
    void bCurrentClick();
    void TrackBar1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void FormClose() override;
    // Program end: when the window was never shown, the values read at start are written back. Runs once;
    // a failure to write is ignored (nobody is left to tell).
    void FormDestroy() noexcept;

    // Whether a close writes the values: switched on by each showing, off by "Cancel".
    bool StorageActive() const noexcept { return storageActive_; }

    const Options& Values() const noexcept { return values_; }
    // The tips of the controls whose settings a policy sets (each greyed).
    const ui::ControlTips& Tips() const noexcept { return tips_; }
    // The value into the controls, and the controls back into the value.
    void ShowValues();
    void TakeValues();
    // The scheduled erase's task as Task Scheduler holds it: its next run and last result.
    void ShowTaskState();

protected:
    void FormShow() override;

private:
    // Greys the controls of the settings a policy sets and gives them kSetByOrganisation as their tip.
    void LockSetByPolicy();
    // Writes the values, the settings a policy sets keeping what was stored for them.
    void Store() const;

    ui::ControlTips tips_;
    Options& values_;
    bool storageActive_ = true;
    bool shown_ = false;
    bool ended_ = false;
};

}  // namespace sweepora

#pragma once
// The Options window: the user's standing choices on three pages. Its controls hold the settings for the
// whole run of the program, also while the window is closed; the erase runs, the schedule and the home page
// guard read them straight from here. The values are kept in the registry (OptionsStorage.h): read when the
// window is created and each time it is shown, written when it closes other than by "Cancel".
#include <functional>
#include <string>

#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Modal.h"
#include "ui/PageControl.h"
#include "ui/TrackBar.h"

namespace sweepora {

class TfrmOptions : public ui::ModalWindow {
public:
    // owner: the main window, over which the dialog is centred. Restores the stored values.
    explicit TfrmOptions(HWND owner);
    // At program end, writes the values back when the window was never shown.
    ~TfrmOptions() override;

    enum Page { kGeneralPage = 0, kSecurityPage = 1, kSchedulePage = 2 };

    ui::PageControl PageControl1;
    // "General"
    ui::CheckBox chkLoad;  // "Load Application on Windows Start"
    ui::CheckBox chkHome;  // "Protect Internet Explorer Home Page "
    ui::Edit HomePage;     // the home page to enforce; enabled with chkHome
    ui::Button bCurrent;   // "Current": copies the present start page; enabled with chkHome
    // "Security"
    ui::Label lbShred;
    ui::ComboBox cmbShred;  // "Shred Algorithm to use"; item index = ShredMethod
    ui::Label lbTimes;
    ui::TrackBar TrackBar1;  // "How manu times to shred files", 1..5 = ShredPasses
    // "Schedule"
    ui::CheckBox chkStart;         // "Erase when Windows starts"
    ui::CheckBox chkShut;          // "Erase when Windows is shutdown"
    ui::CheckBox chkBrowserClose;  // "Erase when Browser is closed"

    ui::Button SpeedButton1;  // "OK"
    ui::Button SpeedButton2;  // "Cancel"

    // The main window's ApplyOptions, run by FormClose; set by the main window.
    std::function<void()> ApplyOptions;

    void chkHomeClick();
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

protected:
    void FormShow() override;

private:
    // What the controls held when the window was shown; "Cancel" puts it back.
    struct Snapshot {
        int shred = 0;
        int passes = 1;
        bool load = false, home = false, start = false, shut = false, browserClose = false;
        std::wstring homePage;
    };
    Snapshot TakeSnapshot() const;
    void PutBack(const Snapshot& snapshot);

    Snapshot snapshot_;
    bool storageActive_ = true;
    bool shown_ = false;
    bool ended_ = false;
};

}  // namespace sweepora

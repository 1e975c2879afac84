#pragma once
// The Options window: the user's standing choices. Its controls hold the settings for the whole run of the
// program; the erase runs and the start-up sequence read them straight from here.
#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Modal.h"
#include "ui/TrackBar.h"

namespace sweepora {

class TfrmOptions : public ui::ModalWindow {
public:
    // owner: the main window, over which the dialog is centred.
    explicit TfrmOptions(HWND owner);

    ui::GroupBox grpSecurity;
    ui::Label lbShred;
    ui::ComboBox cmbShred;  // "Shred Algorithm to use"; item index = ShredMethod
    ui::Label lbTimes;
    ui::TrackBar TrackBar1;  // "How manu times to shred files", 1..5
    ui::GroupBox grpSchedule;
    ui::CheckBox chkStart;  // "Erase when Windows starts"
    ui::Button SpeedButton1;  // "OK"

    void SpeedButton1Click();

protected:
    void FormShow() override;
};

}  // namespace sweepora

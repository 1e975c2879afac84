#pragma once
// The about box: a banner, the version, the vendor's web address as a link, and "OK", the only way to
// close it.
#include "ui/Buttons.h"
#include "ui/Label.h"
#include "ui/Modal.h"

namespace sweepora {

class TfrmAbout : public ui::ModalWindow {
public:
    // owner: the main window, over which the box is centred.
    explicit TfrmAbout(HWND owner);

    ui::Label lbVersion;  // "Version 1.9": the major and minor version
    ui::Label lbWebSite;  // "Web site:"
    ui::LinkLabel lbAddress;
    ui::Button btnOK;

    void lbAddressClick();
    void btnOKClick();


protected:
    void FormShow() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace sweepora

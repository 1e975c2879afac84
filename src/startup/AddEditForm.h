#pragma once
// The dialog that adds or edits one startup entry: its location (one of the ten of the table), its name,
// the command line or target path, and a shortcut's arguments. It only checks and collects; the startup
// page writes what it collected.
#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Modal.h"

namespace sweepora {

class TfrmAddEdit : public ui::ModalWindow {
public:
    explicit TfrmAddEdit(HWND owner);

    ui::GroupBox GroupBox1;  // "Add startup item" or "Edit startup item"
    ui::Label lbLocation, lbName, lbPath, lbParam;
    ui::ComboBox cboLocation;
    ui::Edit txtName;
    ui::Edit txtPath;
    ui::Button btnBrowse;  // picks the file for txtPath
    ui::Edit txtParam;
    ui::Button btnDelete;  // "  Save"
    ui::Button btnOK;      // "  Cancel"
    // The shortcut the edited entry was read from (empty for an add or a registry entry): its arguments
    // fill txtParam, wherever in a Startup folder or the store it lies.
    std::wstring EditedLinkFile;

    void FormShow() override;
    void FormKeyDown(WORD key);
    void cboLocationChange();
    void txtNameExit();
    void btnBrowseClick();
    void btnDeleteClick();
    void btnOKClick();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace sweepora

#pragma once
// The "Add" dialog of the junk filters: a mask and its description. "Save" refuses a mask that is blank
// once trimmed; the caller reads the two edits after an accepted showing.
#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Modal.h"

namespace sweepora {

class TfrmAdd : public ui::ModalWindow {
public:
    // owner: the window the dialog is shown over. The edits start empty.
    explicit TfrmAdd(HWND owner);

    ui::GroupBox GroupBox1;  // " Type filter to add "
    ui::Label Label1;        // "Filter"
    ui::Edit txtFilter;
    ui::Label Label2;        // "Description"
    ui::Edit txtDesc;
    ui::Button btnSave;
    ui::Button btnCancel;

    void btnSaveClick();
    void btnCancelClick();

protected:
    void FormShow() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace sweepora

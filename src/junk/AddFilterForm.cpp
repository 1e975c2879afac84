/*
 * Lays out a small modal dialog with two edits and turns its two ways out into a modal result.
 * Buttons and keyboard meet in the same two handlers, of which saving can refuse and leave the
 * dialog open.
 */
#include "junk/AddFilterForm.h"

#include "support/TextConvert.h"
#include "ui/Dialogs.h"

namespace sweepora {

TfrmAdd::TfrmAdd(HWND owner) {
    ui::WindowSpec layout;
    layout.className = L"TfrmAdd";
    layout.caption = L"Add";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    layout.x = layout.y = 0;
    layout.width = 360;
    layout.height = 200;
    layout.parent = owner;
    CreateFromSpec(layout);

    // Caption and frame take their share of the 360 by 200 window, so widths and button places are
    // reckoned from the client area.
    RECT client = ClientRect();
    GroupBox1.Create(Handle(), L" Type filter to add ", 8, 6, client.right - 16, 100);
    Label1.Create(Handle(), L"Filter", 20, 34);
    txtFilter.Create(Handle(), 110, 30, client.right - 130, 23);
    Label2.Create(Handle(), L"Description", 20, 68);
    txtDesc.Create(Handle(), 110, 64, client.right - 130, 23);
    txtFilter.SetAccessibleName(Label1.Text());
    txtDesc.SetAccessibleName(Label2.Text());
    btnSave.Create(Handle(), L"Save", client.right - 192, client.bottom - 40, 88, 28, true);
    btnSave.OnClick = [this] { btnSaveClick(); };
    btnCancel.Create(Handle(), L"Cancel", client.right - 96, client.bottom - 40, 88, 28);
    btnCancel.OnClick = [this] { btnCancelClick(); };
}

void TfrmAdd::FormShow() {
    // Without an owner the dialog stays where it was created.
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) CenterOn(owner);
    txtFilter.SetFocus();
}

void TfrmAdd::btnSaveClick() {
    // Trimming serves the test alone: " *.tmp " passes and stays in the edit with its blanks.
    if (TrimText(txtFilter.Text()).empty()) {
        ui::ShowMessage(L"The Filter Field can't be blank!", ui::MessageIcon::Information);
        txtFilter.SetFocus();
        return;
    }
    SetModalResult(ui::mrOk);
}

void TfrmAdd::btnCancelClick() { SetModalResult(ui::mrCancel); }

// A zero lParam means that no control window sent the command, as with the dialog keys; a click on
// a button carries its handle and goes on to the base class.
LRESULT TfrmAdd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Enter saves and Escape cancels, as in any dialog.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam == 0) {
        if (LOWORD(wParam) == IDOK) btnSaveClick();
        if (LOWORD(wParam) == IDCANCEL) btnCancelClick();
        return 0;
    }
    return ModalWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora

/*
 * Creates the resizable owned window the list forms share, then centres it, sets the focus and
 * closes it on Enter or Escape. The derived form supplies the controls and their layout.
 */
#include "erase/ListsForm.h"

namespace sweepora {

TListsForm::TListsForm(HWND owner, const wchar_t* className, const wchar_t* caption, int width, int height,
                           SIZE minimum)
    : minimum_(minimum) {
    ui::WindowSpec layout;
    layout.className = className;
    layout.caption = caption;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    layout.x = layout.y = 0;
    layout.width = width;
    layout.height = height;
    layout.parent = owner;
    CreateFromSpec(layout);
}

void TListsForm::FormShow() {
    // Without an owner the window stays at 0, 0, where it was created.
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) CenterOn(owner);
    FirstFocus().SetFocus();
}

// A size change during this class's constructor would reach only the empty LayOut here, so derived
// constructors call their own at the end.
void TListsForm::Resized(ui::SizeChange) { LayOut(); }

std::optional<SIZE> TListsForm::MinimumSize() const { return minimum_; }

LRESULT TListsForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Enter and Escape close it, as in any dialog.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam == 0 &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        SetModalResult(ui::mrOk);
        return 0;
    }
    return ModalWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace sweepora

/*
 * Drives a drop-down list by messages; the items and the selection live in the control, and
 * nothing is cached here.
 */
#include "ui/ComboBox.h"

namespace sweepora::ui {

void ComboBox::Create(HWND parent, int x, int y, int width, int height, const std::vector<std::wstring>& items) {
    CreateControl(parent, L"COMBOBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, x, y, width,
                  height);
    for (const auto& item : items) AddItem(item);
}

void ComboBox::AddItem(const std::wstring& text) const {
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::Clear() const { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }

int ComboBox::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::wstring ComboBox::Item(int index) const {
    LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return {};
    // The reported length leaves out the ending null that CB_GETLBTEXT also writes: "Low" needs 4
    // characters and is cut back to 3 below.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT got = SendMessageW(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == CB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

// CB_ERR, which is -1, when nothing is selected.
int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

// An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so OnChange does not
// run for it.
void ComboBox::SetItemIndex(int index) const { SendMessageW(Handle(), CB_SETCURSEL, index, 0); }

bool ComboBox::OnCommand(WORD code) {
    if (code != CBN_SELCHANGE) return false;
    if (OnChange) OnChange();
    return true;
}

}  // namespace sweepora::ui

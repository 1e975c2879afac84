/*
 * Wraps the system list box: each method sends messages to the control, which holds the items,
 * their order and the selection, so nothing is cached here. Error codes from the lookups become -1
 * or an empty string. Double-clicks come back through OnCommand.
 */
#include "ui/ListBox.h"

namespace sweepora::ui {

void ListBox::Create(HWND parent, int x, int y, int width, int height, bool sorted) {
    // Without LBS_NOTIFY the control would not report double-clicks.
    CreateControl(parent, L"LISTBOX", L"",
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                      (sorted ? LBS_SORT : 0),
                  WS_EX_CLIENTEDGE, x, y, width, height);
}

// A sorted box chooses the position, so indexes obtained earlier may have shifted. A negative
// result means the item was not added.
int ListBox::AddItem(const std::wstring& text) const {
    return static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void ListBox::DeleteItem(int index) const { SendMessageW(Handle(), LB_DELETESTRING, index, 0); }

void ListBox::Clear() const { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

int ListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

std::wstring ListBox::Item(int index) const {
    LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    // The length leaves out the terminating null that LB_GETTEXT also writes: "abc" needs 4
    // characters, and the resize below cuts back to 3.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT got = SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

std::vector<std::wstring> ListBox::Items() const {
    std::vector<std::wstring> items;
    for (int index = 0, count = Count(); index < count; ++index) items.push_back(Item(index));
    return items;
}

int ListBox::IndexOf(const std::wstring& text) const {
    // Starting at -1 searches from the first item.
    LRESULT found = SendMessageW(Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str()));
    return found == LB_ERR ? -1 : static_cast<int>(found);
}

int ListBox::ItemIndex() const {
    LRESULT index = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

// An index of -1 clears the selection.
void ListBox::SetItemIndex(int index) const { SendMessageW(Handle(), LB_SETCURSEL, index, 0); }

void ListBox::BeginUpdate() const { SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

void ListBox::EndUpdate() const {
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    // Changes made while redrawing was off were not painted, so the whole box is.
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool ListBox::OnCommand(WORD code) {
    if (code != LBN_DBLCLK) return false;
    if (OnDblClick) OnDblClick();
    // The double-click counts as handled even when no handler is set.
    return true;
}

}  // namespace sweepora::ui

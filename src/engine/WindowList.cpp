/*
 * Refresh empties the snapshot, then EnumWindows calls AddWindow for each top-level window, which
 * appends one filled record to the vector whose address travels as the LPARAM.
 */
#include "engine/WindowList.h"

namespace sweepora {

namespace {

constexpr int kTextLimit = 255;  // room for 254 characters and the closing zero

BOOL CALLBACK AddWindow(HWND window, LPARAM list) {
    TWindowObject item;
    item.Handle = window;
    wchar_t text[kTextLimit] = {};
    int length = GetWindowTextW(window, text, kTextLimit);
    // A length of 0, from an untitled window or a failed call, gives an empty caption.
    item.Caption.assign(text, static_cast<size_t>(length > 0 ? length : 0));
    GetWindowThreadProcessId(window, &item.ProcessId);
    item.Visible = IsWindowVisible(window) != FALSE;
    item.Enabled = IsWindowEnabled(window) != FALSE;
    item.Iconic = IsIconic(window) != FALSE;
    GetWindowRect(window, &item.Bounds);
    length = GetClassNameW(window, text, kTextLimit);
    item.ClassName.assign(text, static_cast<size_t>(length > 0 ? length : 0));
    reinterpret_cast<std::vector<TWindowObject>*>(list)->push_back(std::move(item));
    // Returning FALSE would end the enumeration at this window.
    return TRUE;
}

}  // namespace

void TWindowList::Refresh() {
    windows_.clear();
    EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows_));
}

}  // namespace sweepora

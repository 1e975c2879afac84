#include "ui/PopupMenu.h"

#include <windowsx.h>

#include "support/Handles.h"

namespace sweepora::ui {

MenuItem& PopupMenu::Add(const std::wstring& caption, std::function<void()> onClick) {
    return items_.emplace_back(MenuItem{caption, false, true, true, std::move(onClick)});
}

MenuItem& PopupMenu::AddSeparator() { return items_.emplace_back(MenuItem{L"", true, true, true, {}}); }

void PopupMenu::Popup(HWND owner, POINT at) const {
    UniqueMenu menu(CreatePopupMenu());
    bool lastWasSeparator = true;  // no separator at the top, and never two in a row
    for (size_t i = 0; i < items_.size(); ++i) {
        const MenuItem& item = items_[i];
        if (!item.visible) continue;
        if (item.separator) {
            if (!lastWasSeparator) AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            lastWasSeparator = true;
            continue;
        }
        AppendMenuW(menu.get(), MF_STRING | (item.enabled ? 0 : MF_GRAYED), i + 1, item.caption.c_str());
        lastWasSeparator = false;
    }
    // The owner must be in the foreground, or the menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    UINT chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner,
                                 nullptr);
    PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen > 0 && chosen <= items_.size()) items_[chosen - 1].Click();
}

POINT ContextMenuPoint(HWND control, LPARAM lParam) {
    if (lParam == -1) {
        RECT box{};
        GetWindowRect(control, &box);
        return {box.left + 8, box.top + 8};
    }
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace sweepora::ui

#pragma once
// A context menu kept as a list of items whose caption, visibility and enabled state the program changes
// freely; the menu shown is built from the visible items at the moment it pops up.
#include <windows.h>

#include <deque>
#include <functional>
#include <string>

namespace sweepora::ui {

struct MenuItem {
    std::wstring caption;  // empty for a separator
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    std::function<void()> onClick;

    // What choosing the item does.
    void Click() const {
        if (onClick) onClick();
    }
};

class PopupMenu {
public:
    // The returned item stays valid for the life of the menu.
    MenuItem& Add(const std::wstring& caption, std::function<void()> onClick = {});
    MenuItem& AddSeparator();
    const std::deque<MenuItem>& Items() const noexcept { return items_; }

    // Shows the menu at a screen point for owner and runs the chosen item; returns when the menu closes.
    void Popup(HWND owner, POINT at) const;

private:
    std::deque<MenuItem> items_;
};

// Where a context menu of control opens for a WM_CONTEXTMENU with lParam: at the mouse, or, when it was
// asked for from the keyboard, near the control's top left corner.
POINT ContextMenuPoint(HWND control, LPARAM lParam);

}  // namespace sweepora::ui

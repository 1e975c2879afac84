#pragma once
// The navigation pane: groups of items under their names, always open, one row per item with a small
// icon; clicking an item runs its handler. The item of the page on show is marked as the current one (a
// filled row with an accent bar); the row under the mouse and the row with the keyboard focus show too.
// While the bar is disabled it is drawn greyed and clicks do nothing.
//
// The bar is a tab stop. With the focus on it, the arrow keys move from item to item (Left/Right and
// Page Up/Down to the first item of the neighbouring group), Home/End to the first and last item, and Enter
// or Space act as a click. Each item has an access key (Alt+letter, underlined when the system shows access
// keys), chosen from its caption so that no two items share one. Screen readers read the items through the
// bar's own IAccessible, and hear of the item that takes the focus.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Handles.h"
#include "ui/Window.h"

namespace sweepora::ui {

class GroupBarAccessible;

struct GroupBarItem {
    std::wstring caption;
    std::function<void()> onClick;
    wchar_t accessKey = 0;  // an upper-case letter or digit of the caption; 0 when none was free
    SHSTOCKICONID icon = SIID_INVALID;  // the system's picture shown before the caption
};

struct GroupBarGroup {
    std::wstring caption;
    std::vector<GroupBarItem> items;
};

class GroupBar : public Window {
public:
    ~GroupBar() override;
    // name: what screen readers call the bar.
    void Create(HWND parent, int x, int y, int width, int height, const std::wstring& name);
    // Returns the group's index.
    int AddGroup(const std::wstring& caption);
    void AddItem(int group, const std::wstring& caption, std::function<void()> onClick,
                 SHSTOCKICONID icon = SIID_INVALID);
    const std::vector<GroupBarGroup>& Groups() const noexcept { return groups_; }
    // What a click on the item does: runs its handler unless the bar is disabled.
    void Click(int group, int item);
    // The item that has the bar's keyboard focus (drawn with the focus when the bar has the focus).
    std::pair<int, int> FocusedItem() const;
    void SetFocusedItem(int group, int item);
    // The item of the page on show; {-1, -1} for none.
    std::pair<int, int> CurrentItem() const;
    void SetCurrentItem(int group, int item);
    // Clicks the item step places after the last clicked one of group, going round; from outside the group,
    // its first item (step > 0) or its last.
    void CycleGroup(int group, int step);

    bool AccessKey(wchar_t key) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized(SizeChange change) override;
    void DpiChanged() override;

private:
    friend class GroupBarAccessible;
    struct HitArea {
        RECT rect;
        int group, item;
    };
    void Layout();
    void AssignAccessKeys();
    void Paint(HDC dc) const;
    void PaintRow(HDC dc, int index, const Palette& palette) const;
    void LoadIcons();
    const HitArea* HitTest(POINT point) const;
    int FlatIndex(int group, int item) const;
    void ClickFlat(int index);
    void MoveFocus(int index);
    bool KeyDown(WPARAM key);
    const GroupBarItem& ItemAt(int index) const;

    std::vector<GroupBarGroup> groups_;
    std::vector<RECT> headers_;
    std::vector<HitArea> items_;
    int hot_ = -1;  // index into items_ under the mouse
    int focus_ = 0;  // index into items_ with the keyboard focus
    int clicked_ = -1;  // index into items_ last clicked
    std::pair<int, int> current_{-1, -1};  // group and item of the page on show
    bool tracking_ = false;
    std::vector<UniqueIcon> icons_;  // by index into items_, at the bar's DPI
    GroupBarAccessible* accessible_ = nullptr;  // made at a screen reader's first question
};

}  // namespace sweepora::ui

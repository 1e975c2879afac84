#pragma once
// A bar of command groups: each group has a caption and items, always open; clicking an item runs its
// handler. While the bar is disabled it is drawn greyed and clicks do nothing.
#include <functional>
#include <string>
#include <vector>

#include "support/Handles.h"
#include "ui/Window.h"

namespace sweepora::ui {

struct GroupBarItem {
    std::wstring caption;
    std::function<void()> onClick;
};

struct GroupBarGroup {
    std::wstring caption;
    std::vector<GroupBarItem> items;
};

class GroupBar : public Window {
public:
    void Create(HWND parent, int x, int y, int width, int height);
    // Returns the group's index.
    int AddGroup(const std::wstring& caption);
    void AddItem(int group, const std::wstring& caption, std::function<void()> onClick);
    const std::vector<GroupBarGroup>& Groups() const noexcept { return groups_; }
    // What a click on the item does: runs its handler unless the bar is disabled.
    void Click(int group, int item);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized(SizeChange change) override;
    void DpiChanged() override;

private:
    struct HitArea {
        RECT rect;
        int group, item;
    };
    void Layout();
    void Paint(HDC dc) const;
    const HitArea* HitTest(POINT point) const;

    std::vector<GroupBarGroup> groups_;
    std::vector<RECT> headers_;
    std::vector<HitArea> items_;
    int hot_ = -1;  // index into items_ under the mouse
    bool tracking_ = false;
    UniqueGdiObject boldFont_, underlineFont_;
};

}  // namespace sweepora::ui

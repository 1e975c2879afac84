#pragma once
// Drop-down list to pick one of its items. OnChange runs when the user picks an item, not when the
// program selects one.
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace sweepora::ui {

class ComboBox : public Control {
public:
    // height is the height of the dropped-down list.
    void Create(HWND parent, int x, int y, int width, int height, const std::vector<std::wstring>& items = {});
    void AddItem(const std::wstring& text) const;
    void Clear() const;
    int Count() const;
    std::wstring Item(int index) const;
    // -1 when no item is selected.
    int ItemIndex() const;
    void SetItemIndex(int index) const;

    std::function<void()> OnChange;
    bool OnCommand(WORD code) override;
};

}  // namespace sweepora::ui

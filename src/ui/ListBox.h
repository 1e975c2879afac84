#pragma once
// List box of text items with one selection; a sorted one keeps its items in order itself (letter case
// ignored). OnDblClick runs when the user double-clicks an item.
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace sweepora::ui {

class ListBox : public Control {
public:
    void Create(HWND parent, int x, int y, int width, int height, bool sorted);
    // Returns the index the item got.
    int AddItem(const std::wstring& text) const;
    void DeleteItem(int index) const;
    void Clear() const;
    int Count() const;
    std::wstring Item(int index) const;
    std::vector<std::wstring> Items() const;
    // The index of the item equal to text, letter case ignored; -1 when there is none.
    int IndexOf(const std::wstring& text) const;
    // -1 when no item is selected.
    int ItemIndex() const;
    void SetItemIndex(int index) const;
    // Holds repainting while many items change.
    void BeginUpdate() const;
    void EndUpdate() const;

    std::function<void()> OnDblClick;
    bool OnCommand(WORD code) override;
};

}  // namespace sweepora::ui

#pragma once
// Report-style list view with columns, small images, per-item data and optional check boxes; and the image
// list that holds its pictures.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Handles.h"
#include "ui/Control.h"

namespace sweepora::ui {

struct ImageListTraits {
    using Handle = HIMAGELIST;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ImageList_Destroy(h); }
};

class ImageList {
public:
    ImageList(int width, int height);
    // Adds a copy of the icon; returns its index.
    int AddIcon(HICON icon);
    // Adds a picture drawn on a background of maskColor, which becomes transparent; returns its index.
    int AddMasked(HBITMAP bitmap, COLORREF maskColor);
    // A new icon of one picture, owned by the caller.
    HICON IconOf(int index) const;
    int Count() const;
    // The width of its pictures, in pixels.
    int Width() const;
    // Removes every picture from index on.
    void RemoveFrom(int index);
    HIMAGELIST Handle() const noexcept { return list_.get(); }

private:
    UniqueHandle<ImageListTraits> list_;
};

struct ListColumn {
    std::wstring caption;
    int width;
    bool alignRight = false;
};

class ListView : public Control {
public:
    enum Options : DWORD { None = 0, CheckBoxes = 1, MultiSelect = 2, GridLines = 4 };

    void Create(HWND parent, int x, int y, int width, int height, const std::vector<ListColumn>& columns,
                DWORD options = None);
    // The list does not own the images.
    void SetSmallImages(const ImageList& images) const;

    // Appends an item; returns its index.
    int AddItem(const std::wstring& caption, int imageIndex = -1, void* data = nullptr) const;
    void DeleteItem(int item) const;
    void Clear() const;
    int Count() const;

    // Column 0 is the caption, column n the n-th sub-item.
    std::wstring ItemText(int item, int column = 0) const;
    void SetItemText(int item, int column, const std::wstring& text) const;
    int ImageIndex(int item) const;
    void SetImageIndex(int item, int imageIndex) const;
    void* Data(int item) const;
    template <typename T>
    T* DataAs(int item) const {
        return static_cast<T*>(Data(item));
    }

    // Scrolls so that the item is wholly visible.
    void MakeVisible(int item) const;
    // The first selected item, -1 when none.
    int Selected() const;
    bool IsSelected(int item) const;
    void Select(int item, bool selected = true) const;
    bool Checked(int item) const;
    void SetChecked(int item, bool checked) const;
    // Sorts by the items' data; compare returns <0, 0 or >0.
    void Sort(const std::function<int(void* a, void* b)>& compare) const;
    // The header's sort arrow of a column: 0 none, 1 ascending, -1 descending.
    int SortMarker(int column) const;
    void SetSortMarker(int column, int marker) const;
    // The columns take the list's width between them, each in the share its width at creation had.
    void ShareWidth() const;
    // The captions (column 0) are paths: one too wide loses characters in its middle, so that its file
    // name stays readable, and the whole path shows as the item's tooltip.
    void ShowCaptionsAsPaths();
    // Holds repainting while many items change.
    void BeginUpdate() const;
    void EndUpdate() const;

    std::function<void(int column)> OnColumnClick;
    std::function<void(int item)> OnDblClick;     // -1 when not on an item
    std::function<void(int item)> OnSelect;       // an item became selected
    std::function<void(int item)> OnCheckChange;  // the user or the program changed an item's check box
    // An item is being deleted (also by Clear); data is its data, for the owner to release.
    std::function<void(int item, void* data)> OnDeletion;

    std::optional<LRESULT> OnNotify(NMHDR* header) override;
    // Column widths follow the DPI, also those the user dragged.
    void DpiChanged() override;

private:
    // Draws a caption path shortened in its middle over the one the list drew, where it did not fit.
    void DrawShortenedCaption(const NMLVCUSTOMDRAW& draw) const;
    UINT columnsDpi_ = 0;  // the DPI the column widths are in
    std::vector<int> createdWidths_;  // in design units
    mutable bool shared_ = false;     // ShareWidth lays the columns out, also after a change of DPI
    bool captionsArePaths_ = false;
};

}  // namespace sweepora::ui

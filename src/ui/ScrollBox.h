#pragma once
// A panel whose controls may reach below its bottom edge: a vertical scroll bar (shown only when needed)
// and the mouse wheel move them up and down.
#include "ui/Panel.h"

namespace sweepora::ui {

class ScrollBox : public Panel {
public:
    void Create(HWND parent, int x, int y, int width, int height, std::optional<COLORREF> color = {});
    // The height of what the box holds, from its top; sets the scroll bar's range.
    void SetContentHeight(int height);
    int ScrollPosition() const noexcept { return position_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ScrollTo(int position);
    int content_ = 0;
    int position_ = 0;
};

}  // namespace sweepora::ui

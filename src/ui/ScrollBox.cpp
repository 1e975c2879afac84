/*
 * Scrolls a panel by moving its child windows. SetContentHeight sets the bar's range, and scroll
 * bar and wheel messages become target positions for ScrollTo, which limits them, shifts the
 * children and updates the bar. position_ is the offset the children have already been moved by,
 * so it must change only together with them.
 */
#include "ui/ScrollBox.h"

#include <algorithm>

namespace sweepora::ui {

void ScrollBox::Create(HWND parent, int x, int y, int width, int height, std::optional<COLORREF> color) {
    Panel::Create(parent, x, y, width, height, color);
    SetContentHeight(0);
}

void ScrollBox::SetContentHeight(int height) {
    content_ = height;
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    RECT client = ClientRect();
    // The range includes both ends, and the bar stops at nMax - nPage + 1. Content of 500 in a
    // client height of 200 gives 499 and 200, so the last position is 300, the same limit ScrollTo
    // uses.
    info.nMax = std::max(0, height - 1);
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = position_;
    ShowScrollBar(Handle(), SB_VERT, height > client.bottom);
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    // Shorter content can leave the old position past the new end; this pulls it back and moves
    // the children with it.
    ScrollTo(position_);
}

void ScrollBox::ScrollTo(int position) {
    RECT client = ClientRect();
    position = std::clamp(position, 0, std::max(0, content_ - static_cast<int>(client.bottom)));
    if (position == position_) return;
    // Needs the old position_, so it comes before the assignment: going from 0 to 40 shifts the
    // children by -40, which is upwards.
    ScrollWindowEx(Handle(), 0, position_ - position, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    position_ = position;
    SetScrollPos(Handle(), SB_VERT, position_, TRUE);
}

LRESULT ScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const int line = 20;
    switch (message) {
        case WM_VSCROLL: {
            RECT client = ClientRect();
            // The message itself carries only 16 bits of the thumb position; nTrackPos has all 32.
            SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(Handle(), SB_VERT, &info);
            switch (LOWORD(wParam)) {
                case SB_LINEUP: ScrollTo(position_ - line); break;
                case SB_LINEDOWN: ScrollTo(position_ + line); break;
                case SB_PAGEUP: ScrollTo(position_ - client.bottom); break;
                case SB_PAGEDOWN: ScrollTo(position_ + client.bottom); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
                default: break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Rolling towards the user gives a negative delta: two notches are -240, which adds 40
            // to the position.
            ScrollTo(position_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * line);
            return 0;
        default: return Panel::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace sweepora::ui

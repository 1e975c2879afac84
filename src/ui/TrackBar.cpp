/*
 * Wraps the system track bar and reports changes of position once each. User scrolling and
 * SetPosition both end in ReportChange, which compares the control's position with last_ and calls
 * OnChange only if they differ.
 */
#include "ui/TrackBar.h"

#include <commctrl.h>

#include <algorithm>

namespace sweepora::ui {

void TrackBar::Create(HWND parent, int x, int y, int width, int height, int min, int max, int position,
                      bool selectionRange) {
    CreateControl(parent, TRACKBAR_CLASSW, L"",
                  WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | (selectionRange ? TBS_ENABLESELRANGE : 0), 0,
                  x, y, width, height);
    // The FALSE arguments put off redrawing until TBM_SETPOS below, which draws the finished state
    // once.
    SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(Handle(), TBM_SETRANGEMAX, FALSE, max);
    SendMessageW(Handle(), TBM_SETLINESIZE, 0, 1);
    SendMessageW(Handle(), TBM_SETPAGESIZE, 0, 1);
    SendMessageW(Handle(), TBM_SETPOS, TRUE, std::clamp(position, min, max));
    // Takes the starting position as already reported, so creation does not fire OnChange.
    last_ = Position();
}

int TrackBar::Min() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETRANGEMIN, 0, 0)); }
int TrackBar::Max() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETRANGEMAX, 0, 0)); }
int TrackBar::Position() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0)); }

void TrackBar::SetPosition(int position) {
    SendMessageW(Handle(), TBM_SETPOS, TRUE, std::clamp(position, Min(), Max()));
    // The control does not notify its parent of a position set by message, so the change is
    // reported here.
    ReportChange();
}

void TrackBar::SetSelection(int start, int end) const {
    SendMessageW(Handle(), TBM_SETSELSTART, FALSE, start);
    SendMessageW(Handle(), TBM_SETSELEND, TRUE, end);
}

int TrackBar::SelectionStart() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETSELSTART, 0, 0)); }
int TrackBar::SelectionEnd() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETSELEND, 0, 0)); }

bool TrackBar::OnScroll(WORD) {
    // The scroll code is not needed: a drag also ends with a notification at an unchanged
    // position, and ReportChange drops such repeats.
    ReportChange();
    return true;
}

void TrackBar::ReportChange() {
    int position = Position();
    if (position == last_) return;
    // Stored before the call, so a handler that sets the same position again does not set off
    // another report.
    last_ = position;
    if (OnChange) OnChange();
}

}  // namespace sweepora::ui

/*
 * Wraps the system progress bar control; range and position live in the control and are read back
 * by message, so there is no copy to keep in step.
 */
#include "ui/ProgressBar.h"

#include <commctrl.h>

namespace sweepora::ui {

void ProgressBar::Create(HWND parent, int x, int y, int width, int height, int min, int max) {
    CreateControl(parent, PROGRESS_CLASSW, L"", WS_VISIBLE | PBS_SMOOTH, 0, x, y, width, height);
    SendMessageW(Handle(), PBM_SETRANGE32, min, max);
}

// The third argument picks the end of the range: TRUE returns the lower limit, FALSE the upper.
int ProgressBar::Min() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETRANGE, TRUE, 0)); }
int ProgressBar::Max() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETRANGE, FALSE, 0)); }

// PBM_SETRANGE32 sets both ends at once, so the lower one is read back and passed again.
void ProgressBar::SetMax(int max) const { SendMessageW(Handle(), PBM_SETRANGE32, Min(), max); }

int ProgressBar::Position() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)); }

void ProgressBar::SetPosition(int position) const { SendMessageW(Handle(), PBM_SETPOS, position, 0); }

void ProgressBar::Step(int delta) const { SendMessageW(Handle(), PBM_DELTAPOS, delta, 0); }

}  // namespace sweepora::ui

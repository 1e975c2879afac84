#pragma once
// The colours of the program's own drawing (group bar, banner, coloured labels) give way to the system's
// colours while high contrast is on, so that a user who needs it can read them.
#include <windows.h>

namespace sweepora::ui {

bool HighContrastOn();
// styled normally; the system colour systemColor (COLOR_...) under high contrast.
COLORREF StyledColor(COLORREF styled, int systemColor);

}  // namespace sweepora::ui

#pragma once
// The colours of the program's own drawing (group bar, banner, coloured labels) give way to the system's
// colours while high contrast is on, so that a user who needs it can read them.
#include <windows.h>

#include <optional>

namespace sweepora::ui {

bool HighContrastOn();
// Test seam (Wine cannot switch high contrast on): a set value answers HighContrastOn instead of the
// system; returns the previous one. Pass {} to restore.
std::optional<bool> SetHighContrastOverride(std::optional<bool> on);
// styled normally; the system colour systemColor (COLOR_...) under high contrast.
COLORREF StyledColor(COLORREF styled, int systemColor);

}  // namespace sweepora::ui

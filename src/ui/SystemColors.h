#pragma once
// Whether high contrast is on: then the program's own drawing takes the system's colours (ui/Theme.h), so
// that a user who needs it can read them.
#include <windows.h>

#include <optional>

namespace sweepora::ui {

bool HighContrastOn();
// Test seam (Wine cannot switch high contrast on): a set value answers HighContrastOn instead of the
// system; returns the previous one. Pass {} to restore.
std::optional<bool> SetHighContrastOverride(std::optional<bool> on);

}  // namespace sweepora::ui

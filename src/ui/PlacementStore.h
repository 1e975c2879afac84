#pragma once
// Where a top-level window was when the program last closed, as two values of a settings key: "<stem>Placement"
// holds "left top right bottom maximised dpi" of the restored window and the rectangle of its monitor
// then ("left top right bottom"), "<stem>Monitor" the monitor's device name.
#include <optional>
#include <string>

#include "ui/WindowFit.h"

namespace sweepora::ui {

// The names of the two values of a stem.
std::wstring PlacementValueName(const std::wstring& stem);
std::wstring MonitorValueName(const std::wstring& stem);

// The stored placement under the HKEY_CURRENT_USER key; nullopt when a value is missing, of another type,
// or not ten whole numbers that make sense (an empty or inside-out rectangle, a DPI out of range).
std::optional<WindowPlacement> ReadPlacement(const std::wstring& key, const std::wstring& stem);
// Raises an error when the key cannot be written.
void StorePlacement(const std::wstring& key, const std::wstring& stem, const WindowPlacement& placement);

}  // namespace sweepora::ui

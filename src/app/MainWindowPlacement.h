#pragma once
// Where the main window was when the program last closed, in the program's settings key: the value
// "MainWindowPlacement" holds "left top right bottom maximised dpi" of the restored window and the
// rectangle of its monitor then ("left top right bottom"), "MainWindowMonitor" the monitor's device name.
#include <optional>

#include "ui/WindowFit.h"

namespace sweepora {

inline constexpr wchar_t kMainPlacementValue[] = L"MainWindowPlacement";
inline constexpr wchar_t kMainMonitorValue[] = L"MainWindowMonitor";

// The stored placement; nullopt when it is missing, of another type, or not ten whole numbers that make
// sense (an empty or inside-out rectangle, a DPI out of range).
std::optional<ui::WindowPlacement> ReadMainWindowPlacement();
// Raises an error when the settings key cannot be written.
void StoreMainWindowPlacement(const ui::WindowPlacement& placement);

}  // namespace sweepora

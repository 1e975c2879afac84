#pragma once
// Where a top-level window was on each monitor when the program closed, as values of a settings key:
// "<stem>Placement <monitor>" holds "left top right bottom maximised dpi" of the restored window and the
// rectangle of the monitor then ("left top right bottom"), and "<stem>Monitor" names the monitor it was
// last on (the device name Windows gives it).
#include <optional>
#include <string>
#include <vector>

#include "ui/WindowFit.h"

namespace sweepora::ui {

// The names of the values of a stem.
std::wstring PlacementValueName(const std::wstring& stem, const std::wstring& monitor);
std::wstring MonitorValueName(const std::wstring& stem);

// The monitor the window was last on; empty when the value is missing, not text or too long for a name.
std::wstring ReadLastMonitor(const std::wstring& key, const std::wstring& stem);
// The placement stored for a monitor under the HKEY_CURRENT_USER key; nullopt when it is missing, of
// another type, or not ten whole numbers that make sense (an empty or inside-out rectangle, a DPI out of
// range).
std::optional<WindowPlacement> ReadPlacement(const std::wstring& key, const std::wstring& stem,
                                             const std::wstring& monitor);
// The placements stored for the monitors present and for the one last used, present or not.
std::vector<WindowPlacement> ReadPlacements(const std::wstring& key, const std::wstring& stem,
                                            const std::vector<MonitorArea>& monitors);
// Stores the placement as its monitor's and as the last; raises an error when the key cannot be written.
void StorePlacement(const std::wstring& key, const std::wstring& stem, const WindowPlacement& placement);

}  // namespace sweepora::ui

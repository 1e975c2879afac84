#pragma once
// The stored selection of the eraser panels: one string value per track under HKEY_CURRENT_USER
// "Software\Sweepora\Sweepora", named by the track's panel prefix and its caption, "-1" chosen, "0" not; and
// the ticks of the rule tracks, each its entry's own (rules/RuleTicks.h).
#include <array>
#include <functional>
#include <string>

#include "erase/EraserPanel.h"
#include "erase/TrackSelection.h"

namespace sweepora {

inline constexpr wchar_t kSelectionsKey[] = L"Software\\Sweepora\\Sweepora";

using EraserPanels = std::array<TEraserPanel*, 6>;  // Browsers, More Browsers, Windows, MS Office, Applications,
                                                    // More Applications

// The value name of a built-in track: "browser_", "windows_", "office_" or "app_" followed by its stored
// name (the caption, unless the row gives the name earlier versions stored).
std::wstring SelectionValueName(const TrackInfo& track);

// True when a value of any built-in track is stored: the program has started here before.
bool HasStoredSelection();

// Sets each track whose stored value converts, and each rule track whose tick holds (its warning then
// counts as accepted); missing, unreadable and unconvertible values leave their tracks as they are in
// selection.
void ReadStoredSelection(TrackSelection& selection);
// Writes every track's state (only the tracks stores answers true for, when given); raises an error at the
// first value that cannot be written.
void StoreSelection(const TrackSelection& selection, const std::function<bool(int trackId)>& stores = {});

// The panels' boxes after the stored selection; a box that changes runs its click handler (an error
// there is passed over and the next box is set).
void LoadPanelSelections(const EraserPanels& panels);
// What the panels' boxes show, stored; raises an error at the first value that cannot be written. A box
// whose window is gone is never read: its track's stored value stays.
void SavePanelSelections(const EraserPanels& panels);

}  // namespace sweepora

#pragma once
// The stored selection of the eraser panels: one string value per check box under HKEY_CURRENT_USER
// "Software\Sweepora\Sweepora", named by the panel's prefix and the box's caption, "-1" checked, "0" not.
#include <array>
#include <string>

#include "erase/EraserPanel.h"

namespace sweepora {

inline constexpr wchar_t kSelectionsKey[] = L"Software\\Sweepora\\Sweepora";

using EraserPanels = std::array<TEraserPanel*, 4>;  // Browsers, Windows, MS Office, Applications

// The value name of a box: "browser_", "windows_", "office_" or "app_" followed by the caption.
std::wstring SelectionValueName(const TEraserPanel& panel, const ui::CheckBox& box);

// Sets every box whose stored value converts; a box that changes runs its click handler. Missing,
// unreadable and unconvertible values leave their boxes as they are.
void LoadPanelSelections(const EraserPanels& panels);

// Writes every box's state; raises an error at the first value that cannot be written. A box whose window
// is gone is never read: its stored value stays.
void SavePanelSelections(const EraserPanels& panels);

}  // namespace sweepora

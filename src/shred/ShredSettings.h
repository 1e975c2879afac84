#pragma once
// The shredder takes its settings from the Options just before each erase run and each junk removal.
#include "ui/ComboBox.h"
#include "ui/TrackBar.h"

namespace sweepora {

// ShredPasses := the position of the pass track bar; ShredMethod := the selected index of the algorithm
// list when it is 0, 1 or 2 (with another index, or none selected, ShredMethod keeps its value).
void CopyShredSettings(const ui::ComboBox& algorithm, const ui::TrackBar& passes);

}  // namespace sweepora

#pragma once
// The selection ticked on the first start, before any selection is stored: temporary files, caches,
// histories, recent-use lists, the Recycle Bin and thumbnails of the programs found; never passwords,
// cookies, sessions, forms, the clipboard or the community rules.
#include "erase/InstalledPrograms.h"
#include "erase/TrackSelection.h"

namespace sweepora {

TrackSelection RecommendedSelection(const InstalledPrograms& installed);

}  // namespace sweepora

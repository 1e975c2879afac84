#pragma once
// The Recycle Bin step of the erase run: the current user's own bin files on each fixed drive are shredded
// before the engine empties the bin, so that the emptied bin leaves nothing to recover. What the shell
// still lists after that was not shredded, and keeps the bin from being emptied.
#include <functional>
#include <string>
#include <vector>

#include "support/SystemInfo.h"

namespace sweepora {

class TDustvane;

// The parsing name of each item of the Recycle Bin, as the shell lists it now, in the shell's order.
std::vector<std::wstring> RecycleBinParsingNames();

// Where the step looks: the drives whose bin folders hold the bin's files, and the shell's listing of the
// bin's items. Tests point them at scratch drives and listings of their own.
struct RecycleBinPlaces {
    std::vector<std::wstring> driveRoots = FixedDriveRoots();
    std::function<std::vector<std::wstring>()> listItems = RecycleBinParsingNames;
};

// Why an item the shell lists stays unshredded: it gives no path for it (the shell of Wine), or the path
// lies outside the user's bin folders of the fixed drives (a removable or network drive's bin).
inline constexpr wchar_t kBinItemWithoutPath[] =
    L"The Recycle Bin does not tell where this item is kept, so it cannot be shredded.";
inline constexpr wchar_t kBinItemElsewhere[] =
    L"Not in this user's Recycle Bin folder of a fixed drive, so it cannot be shredded.";

// For each drive root, in <root>\$Recycle.Bin\<the user's SID> (never another user's folder, and neither
// folder a link): each "$R" entry is shredded (a file with ShredRunFile; a folder with everything in it
// through the engine's DeleteFolderTree; a link removed itself), then the "$I" record that names it, only
// once the entry is gone; other entries stay. A name that is not one single name is passed over. Then
// each item the shell lists that was not taken away is reported as staying with its reason (and logged).
// A cancel (CancelRequested) ends it between entries. True when nothing stays (a plan: would stay): only
// then may the bin be emptied, since emptying deletes what stays without overwrite.
bool ShredRecycleBin(TDustvane& engine, const RecycleBinPlaces& places = {});

}  // namespace sweepora

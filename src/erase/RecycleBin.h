#pragma once
// The Recycle Bin step of the erase run: what the bin holds is shredded before the engine empties the bin,
// so that the emptied bin leaves nothing to recover.
#include <string>
#include <vector>


namespace sweepora {

class TDustvane;

// The parsing name of each item of the Recycle Bin, as the shell lists it now, in the shell's order.
std::vector<std::wstring> RecycleBinParsingNames();
// The items whose parsing name is a full path (the real file or folder the bin holds); an item whose path
// cannot be read is left out.
std::vector<std::wstring> RecycleBinItemPaths();

// For each item path in order: a file is shredded with ShredRecycleBinFile; a folder is emptied with the
// engine's DeleteFolderTree, the folder itself kept for the engine's EmptyRecycleBin. A folder that is a
// link is not entered. A cancel (CancelRequested) ends it between items. True when everything was shredded
// (a plan: would be): only then may the bin be emptied, since emptying deletes what stays without overwrite.
bool ShredRecycleBinItems(TDustvane& engine, const std::vector<std::wstring>& itemPaths);

// Shreds one file (ShredRunFile) after reporting work progress, unless its name is exactly
// "desktop.ini" or "INFO2" (letter case counts; those are passed over as done). False when it stays.
bool ShredRecycleBinFile(TDustvane& engine, const std::wstring& path);

}  // namespace sweepora

#pragma once
// A folder's index keeps copies of the names taken out of it: the file system moves entries within an index
// block as names come and go and leaves the old bytes behind the block's last entry. A folder that stays
// after files were erased from it is filled with meaningless names of the same lengths, so that its blocks
// are rewritten over that slack, and the names are taken out again.
#include <cstddef>
#include <string>
#include <vector>

namespace sweepora {

// How many meaningless names go into the folder for each name erased from it.
inline constexpr size_t kIndexFillPerName = 2;

// Creates empty files of its own (never over an existing entry) in folder, kIndexFillPerName for each of
// nameLengths, each named by MeaninglessNameOfLength, all present at once, then removes them through the
// handles that made them. Nothing else in the folder is touched; a file that cannot be made is skipped.
void FillFolderIndex(const std::wstring& folder, const std::vector<size_t>& nameLengths);

}  // namespace sweepora

#pragma once
// Where a cleaner may work: folders named by other programs' files (profile catalogues, browser state files)
// or by the system's settings are checked before anything inside them is erased.
#include <string>

namespace sweepora {

// True for the full path of an existing folder that is neither a drive's root nor the user's profile
// folder nor a system folder (the Windows folder, the system folder). Trailing separators
// are ignored.
bool IsFolderToClean(const std::wstring& folder);

}  // namespace sweepora

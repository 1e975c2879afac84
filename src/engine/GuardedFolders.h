#pragma once
// Folders that no cleaner empties or works in, whatever they hold, because they hold what the user keeps:
// a drive's root (or a network share's), the user's profile folder, and the Windows, system and Program
// Files folders. Paths read from other programs' files (profiles.ini) or reported by Windows as the temporary
// folder can name any of them.
#include <string>

namespace sweepora {

// True for those folders, compared as Windows resolves the path ("." and "..", trailing separators, letter
// case), and for a path that does not resolve at all.
bool IsGuardedFolder(const std::wstring& folder);

// A folder a cleaner may work in: the full path of an existing folder that is not guarded.
bool IsFolderToWorkIn(const std::wstring& folder);

}  // namespace sweepora

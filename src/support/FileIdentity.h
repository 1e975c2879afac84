#pragma once
// Whether a file or folder opened to change it is the entry that was walked to. A link shows no mark of
// one everywhere (a file link under Wine; on Windows an entry swapped for a link after it was listed):
// opened, it leads elsewhere, and nothing may be changed through it.
#include <windows.h>

#include <functional>
#include <string>

#include "support/Handles.h"

namespace sweepora {

// The error of an open whose handle leads elsewhere than the path walked (an application-defined code).
constexpr DWORD kLeadsElsewhere = 0x20000000 | 0x3701;

// Opens path as CreateFileW would (OPEN_EXISTING) and keeps the handle only when it is the entry itself:
// its final path is the final path of the folder the entry lies in, followed by the entry's own long name
// (so 8.3 names, letter case, "\\?\" and links above the folder do not count). error: 0, the open's own
// error, or kLeadsElsewhere (then the handle was closed before anything was done through it).
UniqueFile OpenWalkedEntry(const std::wstring& path, DWORD access, DWORD share, DWORD flags, DWORD& error);

// How a folder removal ended.
enum class FolderRemoval { Removed, NothingThere, LeadsElsewhere, Stays };
// Removes an empty folder, or a folder link itself, through its own handle once OpenWalkedEntry has shown
// it is the folder walked; a read-only mark is lifted for it and put back when the folder stays. An empty
// folder is renamed to a meaningless name of its length (MeaninglessNameAfter) just before its removal and
// gets its name back when it stays. Never
// removes anything that is in the folder, nor the folder a link leads to.
FolderRemoval RemoveWalkedFolder(const std::wstring& folder);

// Test seam: runs with the entry's path just before each OpenWalkedEntry opens it (where a listed
// entry can be swapped for a link); returns the previous hook. {} removes it.
using BeforeOpenHook = std::function<void(const std::wstring& path)>;
BeforeOpenHook SetBeforeOpenHook(BeforeOpenHook hook);

}  // namespace sweepora

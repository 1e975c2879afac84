#pragma once
// What the shredder and the engine's file deletion share: the one overwrite loop, and renaming and deleting
// a file through the handle that overwrote it, so that nothing can open the file in between.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/Handles.h"

namespace sweepora {

// One step: block (blockSize bytes) written repeatedly over the open file from its first byte to its last,
// the last write shortened to what remains, then the file flushed, so the pattern reaches the disk rather
// than only the cache. After every full block afterFullBlock runs; false from it ends the step there.
// Returns 0, or the error that ended the step (a write that wrote less than asked is ERROR_WRITE_FAULT).
DWORD OverwriteStep(HANDLE file, const uint8_t* block, DWORD blockSize, const std::function<bool()>& afterFullBlock);

// Opens a file to overwrite it, through one handle with read and write access and extraAccess (DELETE to
// remove it through the handle); share: what others may do meanwhile. The file's marks change only once the handle is open: read-only, which
// would refuse the open, is lifted for it and put back at once when the open is refused; after the open
// the file is plain Archive. attributes: the file's own (INVALID_FILE_ATTRIBUTES when unknown: then none
// is changed). error: 0, or why the file could not be opened.
UniqueFile OpenToOverwrite(const std::wstring& path, DWORD attributes, DWORD extraAccess, DWORD share, DWORD& error);
// Gives a file that stays (an overwrite that failed or was cancelled) back the marks it had.
void RestoreAttributes(HANDLE file, DWORD attributes);

// Size and number of names (hard links) of an open file; false when the handle cannot tell.
struct TOpenFileFacts {
    uint64_t Size = 0;
    DWORD Links = 1;
};
bool GetOpenFileFacts(HANDLE file, TOpenFileFacts& facts);

// Renames the file opened with DELETE access to target (a full path in the same folder), never replacing
// an existing file. False when the rename was refused.
bool RenameOpenFile(HANDLE file, const std::wstring& target);
// Marks the file opened with DELETE access for deletion when its handle closes. False when refused.
bool DeleteOpenFile(HANDLE file);

// Removes this one name of a file that has others (hard links) and gives the file back the attributes it
// had (originalAttributes), which its other names share, also when the name could not be removed; the
// content is not touched. False when the name could not be removed.
bool RemoveThisNameOnly(const std::wstring& path, DWORD originalAttributes);

// The line that says a file with other names lost only this name: its content stays, untouched, under
// the others.
std::wstring OtherNamesKeptLine(const std::wstring& path);

}  // namespace sweepora

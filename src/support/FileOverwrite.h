#pragma once
// What the shredder and the engine's file deletion share: the one overwrite loop, and renaming and deleting
// a file through the handle that overwrote it, so that nothing can open the file in between.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/Handles.h"

namespace sweepora {

// The block of every overwrite: large enough that the calls between blocks cost little, small enough that a
// cancel looked at after each block answers at once.
constexpr DWORD kOverwriteBlockSize = 256 * 1024;

// Fills length bytes at block just before they are written.
using BlockFill = std::function<void(uint8_t* block, size_t length)>;

// A part of a file: length bytes from offset.
struct TByteRange {
    uint64_t offset = 0;
    uint64_t length = 0;
};

// One step: each range of the open file written from its first byte to its last in blocks of
// kOverwriteBlockSize, each filled by fill just before it is written (the last one of a range shortened to
// what remains), then flushed, so the data reaches the disk rather than only the cache. After every full
// block afterFullBlock runs (when given); false from it ends the step there (also after the last block)
// with ERROR_CANCELLED. Returns 0, or the error that ended the step (a write that wrote less than asked is
// ERROR_WRITE_FAULT).
DWORD OverwriteStep(HANDLE file, const std::vector<TByteRange>& ranges, const BlockFill& fill,
                    const std::function<bool()>& afterFullBlock);
// The same over the whole file, from its first byte to its last.
DWORD OverwriteStep(HANDLE file, const BlockFill& fill, const std::function<bool()>& afterFullBlock);

// The overwrite methods by their stored numbers (the Options' "Shred Algorithm to use"); one repetition:
//   0 "Random - One Pass":           random data;
//   1 "Random - Two Pass":           random data, then other random data;
//   2 "DoD 5220-22.M - Three Pass":  random data, its complement (every byte 255 - the first's), other random.
// Random data is fresh over the whole file (no block repeats), from a generator each thread seeds once from
// the system's random source. The shredder and the engine's file deletion both overwrite through this.
constexpr int kOverwriteMethods = 3;
// The method's steps repeated passes times (none when passes is 0 or less), each as OverwriteStep over
// ranges. Returns 0, ERROR_CANCELLED when afterFullBlock ended it, ERROR_INVALID_PARAMETER for a method
// that does not exist (nothing written), or the error that ended a step (the steps after it are not run).
DWORD OverwriteByMethod(HANDLE file, int method, int passes, const std::vector<TByteRange>& ranges,
                        const std::function<bool()>& afterFullBlock);

// What overwriting an open file whole takes. ranges: the parts that hold its data: of a sparse file only
// those the file system has allocated (its holes hold no data, and writing there would take new room on
// the drive); of any other file, or where the file system cannot tell, the whole file. needed: the free
// space the writing takes beyond what the file already occupies (filled holes, a compressed file's data
// that random bytes make incompressible); available: the free space of the file's volume.
struct TOverwritePlan {
    std::vector<TByteRange> ranges;
    uint64_t needed = 0;
    uint64_t available = 0;
    // True when the drive has the room: then the overwrite can write every range without running the
    // drive full.
    bool Fits() const { return needed <= available; }
};
// path: where the open file was found (its volume's free space counts). False when the handle cannot
// tell the file's size.
bool PlanOverwrite(HANDLE file, const std::wstring& path, TOverwritePlan& plan);

// Opens a file to overwrite it, through one handle with read and write access and extraAccess (DELETE to
// remove it through the handle); share: what others may do meanwhile. The handle is kept only when it is
// the entry walked to (OpenWalkedEntry). The file's marks change only once the handle is open: read-only,
// which would refuse the open, is lifted for it and put back at once when the open is refused or leads
// elsewhere; after the open the file is plain Archive. attributes: the file's own (INVALID_FILE_ATTRIBUTES
// when unknown: then none is changed). error: 0, kLeadsElsewhere, or why the file could not be opened.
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

// Removes this one name of a file that has others (hard links), renamed to a meaningless name of its length
// first (MeaninglessNameAfter; it gets its name back when it stays), and gives the file back the attributes it
// had (originalAttributes), which its other names share, also when the name could not be removed; the
// content is not touched. False when the name could not be removed.
bool RemoveThisNameOnly(const std::wstring& path, DWORD originalAttributes);

// The line that says a file with other names lost only this name: its content stays, untouched, under
// the others.
std::wstring OtherNamesKeptLine(const std::wstring& path);

}  // namespace sweepora

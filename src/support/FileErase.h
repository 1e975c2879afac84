#pragma once
// The one way a file is erased for good, shared by the engine's erases and the shredder: open it for
// itself alone, check that the handle is the file that was walked to, check what the overwrite takes,
// overwrite it, then cut it, clear its times, rename and delete it through the same handle. Nothing of a
// file changes before all the checks have passed.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace sweepora {

// What the erase of one file found and did.
struct TFileEraseOutcome {
    enum class Kind {
        LinkRemoved,     // a link, removed itself
        LinkKept,        // a link that could not be removed (error)
        InUse,           // held by another program: nothing done (error)
        Missing,         // nothing there (error)
        Refused,         // could not be opened or measured (error)
        LeadsElsewhere,  // opened, it is not the file walked to (a link that does not show as one): nothing done
        OtherNamesGone,  // only this name of a file with others removed, nothing written
        OtherNamesKept,  // ... and that name could not be removed
        NoSuchMode,      // nothing written (size)
        NoRoom,          // the drive lacks the room to overwrite it whole: nothing written (size, needed, available)
        NotOverwritten,  // not overwritten whole: it keeps its name and marks (error, size)
        Stopped,         // keepGoing ended the overwrite: it keeps its name and marks
        Removed,         // overwritten and gone (size)
        Left,            // overwritten, but it stays under the name left (size)
    };
    Kind kind = Kind::Refused;
    unsigned long error = 0;
    uint64_t size = 0;
    uint64_t needed = 0, available = 0;
    std::wstring left;
};

// Erases the file at path with the overwrite method of that number (OverwriteByMethod), passes times.
// The open shares nothing and asks for DELETE access, so it is also the in-use test: a file another
// program holds in any way is left as it is. A sparse file is overwritten where it holds data; a file
// whose overwrite needs more free space than its drive has is not written at all. After the overwrite
// and its flush the file is cut to zero length, its four times are set to 1 January 2000, 00:00 UTC, it
// is renamed to a MeaninglessNameAfter its name in its own folder (never over an existing entry; it keeps
// its name when that is refused) and deleted. A file not overwritten whole keeps its name, its content
// where it was not reached, and its marks. keepGoing runs after every full block; false from it ends the
// overwrite (Stopped).
TFileEraseOutcome EraseFileForGood(const std::wstring& path, int method, int passes,
                                   const std::function<bool()>& keepGoing);

// The reason given for a file left as it was because it led elsewhere, and for one the drive had no room
// to overwrite.
std::wstring LeadsElsewhereReason();
std::wstring NoRoomReason(uint64_t needed, uint64_t available);

}  // namespace sweepora

#pragma once
// The file shredder: every "beyond recovery" removal outside the engine goes through WipeFile. It reads
// ShredMethod, ShredPasses and CancelRequested (support/ProgramFlags.h) at each call.
#include <functional>
#include <string>

namespace sweepora {

// Shreds the file through the engine's own erase of one file (EraseFileForGood, support/FileErase.h):
// opened for itself alone with delete access, checked to be the file at path and to fit the drive's free
// space, overwritten with the algorithm ShredMethod selects, repeated ShredPasses times, cut to zero
// length, its times cleared, renamed to a meaningless name of its length in its folder and deleted. False
// when the file was not shredded: another program holds it, it leads elsewhere (a link that does not show
// as one), its drive lacks the room to overwrite it whole, its content was not fully overwritten, or it
// still exists afterwards. A file that was not overwritten
// whole is never renamed or deleted: it keeps its name and its attributes. A shred ended by
// CancelRequested leaves the file so and reports true.
// A symbolic link is removed itself; what it points to is never written. A file that has other names (hard
// links) loses only this name and is not written at all: its content is still the other names' content;
// log, when given, receives a line that says so. stayReason, when given, receives why a file that was not
// shredded stays (empty otherwise).
using WipeLog = std::function<void(const std::wstring& line)>;
bool WipeFile(const std::wstring& path, const WipeLog& log = {}, std::wstring* stayReason = nullptr);

// The reason given for a file that another program holds.
std::wstring HeldFileReason();

}  // namespace sweepora

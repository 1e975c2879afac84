#pragma once
// The file shredder: every "beyond recovery" removal outside the engine goes through WipeFile. It reads
// ShredMethod, ShredPasses and CancelRequested (support/ProgramFlags.h) at each call.
#include <functional>
#include <string>

#include "support/Handles.h"

namespace sweepora {

// Opens the file for writing, clears its attributes, overwrites the whole file with the algorithm
// ShredMethod selects, repeated ShredPasses times, flushes, renames the file to a numeric name in its
// folder and deletes it. False when the file could not be opened for writing, when its content was not
// fully overwritten, or when it still exists afterwards. A file that was not overwritten whole is never
// renamed or deleted: it keeps its name and its attributes. A shred ended by CancelRequested leaves the
// file so and reports true.
// A symbolic link is removed itself; what it points to is never written. A file that has other names (hard
// links) loses only this name and is not written at all: its content is still the other names' content;
// log, when given, receives a line that says so.
using WipeLog = std::function<void(const std::wstring& line)>;
bool WipeFile(const std::wstring& path, const WipeLog& log = {});

// The three algorithms (ShredMethod 0, 1, 2): overwrite, then FinishShred. Each raises an AppError when
// the shred failed in one of the ways WipeFile reports.
// A file with other names loses only this name, as in WipeFile.
// What each writes: OverwriteByMethod (support/FileOverwrite.h) with method 0, 1, 2.
void WipeOnePass(const std::wstring& path, int passes);  // random
void WipeTwoPass(const std::wstring& path, int passes);  // random, other random
void WipeDoD(const std::wstring& path, int passes);      // random, its complement, other random

// The closing step of every algorithm: flush and close the file (if it was opened); unless CancelRequested
// is set, rename it to a random numeric name with its extension and delete it. True when the file is gone.
bool FinishShred(const std::wstring& path, UniqueFile& file);

}  // namespace sweepora

#pragma once
// The four ways of disposing of a found junk file. One file at a time and no window needed: the junk
// window walks its rows with it, a console command its list.
#include <string>

namespace sweepora {

enum class TJunkAction {
    Delete,         // a plain file delete
    DeleteForGood,  // WipeFile: overwritten before it is deleted ("Delete files beyond recovery")
    Recycle,        // the shell's delete with undo: into the Recycle Bin
    MoveTo,         // into a folder, under a free name there
};

// Disposes of one file; true when its row is to be taken out of the list. The delete actions answer true
// whatever became of the file (also when it had vanished); the shell actions answer whether they succeeded
// (a vanished file: false, without asking the shell). folder: the target of MoveTo. root: the folder the
// scan found the file below; a file that is now reached through a link below root (a folder swapped for a
// link since the scan) is left alone, and so is a file that MoveTo would move within its own target.
// stayReason, when given, receives why a file that was there stays where it was; it is empty when the file
// went or had vanished.
bool RemoveJunkFile(const std::wstring& path, TJunkAction action, const std::wstring& folder = {},
                    const std::wstring& root = {}, std::wstring* stayReason = nullptr);

// True when a folder between root and the file, or the file itself, is now a link. Without a root every
// folder from the drive's root on counts.
bool LinkOnTheWay(const std::wstring& root, const std::wstring& path);

// True when the file lies in folder or below it (as named, or where links lead): a move into folder leaves
// it out.
bool LiesIn(const std::wstring& path, const std::wstring& folder);

// The shell's delete of one file with the given flags; true when it reported success and no abort. Tests
// stand in for a Recycle Bin that cannot take a file, which Wine cannot make.
using ShellDeleteCall = bool (*)(const std::wstring& path, unsigned flags);
// Replaces the shell's call (nullptr: the real one); returns the previous one.
ShellDeleteCall SetShellDeleteCall(ShellDeleteCall call);

// A folder that "Move Files to" may use: a full path of an existing folder.
bool IsMoveTarget(const std::wstring& folder);

// The place in folder for a file of that name that nothing holds yet: the name itself, else
// "name (2).ext", "name (3).ext", ...
std::wstring FreeNameIn(const std::wstring& folder, const std::wstring& name);

// Moves the file into folder under a free name, never replacing anything there; false when it failed, and
// then nothing is left in folder (a move to another volume copies, and takes its copy back when the
// original cannot be deleted).
bool MoveIntoFolder(const std::wstring& path, const std::wstring& folder);

}  // namespace sweepora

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
// (a vanished file: false, without asking the shell). folder: the target of MoveTo.
bool RemoveJunkFile(const std::wstring& path, TJunkAction action, const std::wstring& folder = {});

// A folder that "Move Files to" may use: a full path of an existing folder.
bool IsMoveTarget(const std::wstring& folder);

// The place in folder for a file of that name that nothing holds yet: the name itself, else
// "name (2).ext", "name (3).ext", ...
std::wstring FreeNameIn(const std::wstring& folder, const std::wstring& name);

// Moves the file into folder under a free name, never replacing anything there; false when it failed.
bool MoveIntoFolder(const std::wstring& path, const std::wstring& folder);

}  // namespace sweepora

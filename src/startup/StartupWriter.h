#pragma once
// Changing startup entries: writing an added or edited entry (a string value in a Run-type key, or a
// shortcut in a Startup folder), deleting an entry, keeping an entry aside in the program's store and
// restoring it, and switching it off or on in Windows. Every change acts on the entry where it was read,
// live or kept aside; read-only entries are never changed.
#include <windows.h>

#include <string>

#include "startup/StartupList.h"

namespace sweepora {

struct TWriteRequest {
    bool Editing = false;     // an edit of Edited rather than an add
    TStartupObj Edited;       // the entry opened in the editor, as it was listed
    int LocationIndex = -1;   // the chosen location of the table
    std::wstring Name;        // a value name, or a shortcut's file name
    std::wstring Path;        // a command line, or a shortcut's target
    std::wstring Params;      // a shortcut's arguments; not used for a registry location
    std::wstring ProgramFolder;  // holds the store folders, with its trailing backslash
};

// An add writes to the live location. An edit changes the entry that was opened, in the place it was read
// from (a kept-aside entry stays in the store, also when it moves to another location) and nothing else;
// saved unchanged, it writes nothing. A value keeps its type (REG_EXPAND_SZ stays so).
// Registry: an edit within the same key renames the value (only when the new name is free) and writes it;
// an edit that moves writes the new place and, once written, removes the old one. A failed write raises an
// AppError naming the value.
// Startup folder: an edit of the same file rewrites it in place keeping what it held (also in a subfolder);
// an edit to another name or folder writes the new shortcut only for an existing target and deletes the old
// one once the new is written. Shortcut failures are silent.
void WriteEntry(const TWriteRequest& request);

// Deletes the entry from where it was read: its value (the win.ini-mapped values are emptied, not deleted)
// or its file. Failures are silent.
void DeleteEntry(const TStartupObj& entry);

enum class TMoveResult { Moved, NameTaken, Refused, Failed };

// Moves a live entry into the program's store: its value with its type, or its shortcut file as it is (in
// the same subfolder). NameTaken when the store already holds one of that name; nothing is changed then.
TMoveResult KeepAside(const TStartupObj& entry, const std::wstring& programFolder);
// Moves a kept-aside entry back to its live location; NameTaken when a live one of that name is there.
TMoveResult Restore(const TStartupObj& entry, const std::wstring& programFolder);

// Marks a live entry switched on or off in Windows, as Task Manager does; false for an entry whose
// location Windows keeps no marks for, a kept-aside or a read-only one. A refused write raises an AppError.
bool SwitchEntry(const TStartupObj& entry, bool on);
// Whether SwitchEntry can act on the entry.
bool CanSwitch(const TStartupObj& entry);

}  // namespace sweepora

#pragma once
// Writing an added or edited entry to its location (a string value in a Run-type key, or a shortcut in a
// Startup folder) and deleting an entry from where it was read, live or stored.
#include <windows.h>

#include <string>

#include "startup/StartupList.h"

namespace sweepora {

// The values the entry opened in the editor had when it was opened; the key or folder is that of the
// entry's live location.
struct TEdited {
    std::wstring Path;
    std::wstring Name;
    HKEY RootKey = nullptr;
    std::wstring KeyPath;
};

struct TWriteRequest {
    bool Editing = false;  // an edit of Edited rather than an add
    TEdited Edited;
    bool IsFolder = false;  // a Startup folder location: KeyPath is the folder, Name the shortcut's file name
    std::wstring Name;
    HKEY RootKey = nullptr;
    std::wstring Path;
    std::wstring KeyPath;
    std::wstring Params;  // a shortcut's arguments; not used for a registry location
};

// Registry: an add writes the value; an edit within the same key renames the old value to the new name
// (only when the old exists and the new does not) and writes; an edit that moves to another key writes
// there and, once written, deletes the old value. A failed write raises an AppError naming the value.
// Startup folder: an add writes a new shortcut; an edit of the same file rewrites it in place keeping what
// it held; an edit to another name or folder writes the new shortcut only for an existing target and
// deletes the old one once the new is written, otherwise the old one is kept unchanged. Shortcut failures
// are silent. Nothing is written when the request names no location.
void WriteEntry(const TWriteRequest& request);

// Deletes the entry from where it was read, its live location or the store: its value (the win.ini-mapped
// values are emptied, not deleted) or the file it was read from. Failures are silent.
void DeleteEntry(const TStartupObj& entry);

}  // namespace sweepora

#pragma once
// What the startup page's context menu does with one entry, apart from the window: start its program,
// find its program's folder, bring Registry Editor to its key, and the addresses of the vendor's pages
// about it.
#include <windows.h>

#include <string>

namespace sweepora {

// Starts an entry's command line with its window shown normally; nothing is reported on failure. A path
// that is one existing file is started as that file; any other line is started as it is stored, quotes
// kept, so that a path with blanks cannot start another program that a part of it names.
void RunEntryCommand(const std::wstring& path);

// Asks every top-level window titled "Registry Editor" to close and waits, reporting work progress, until
// none is left or timeoutMs have passed; true when none is left.
bool CloseRegistryEditor(DWORD timeoutMs = 5000);

// Closes Registry Editor and has it open at regeditKeyPath when it starts next ("LastKey" of its settings);
// the window that asked starts it.
void PointRegistryEditorAt(const std::wstring& regeditKeyPath);

// The vendor's page about a startup program: the file name of the program found in the command line and
// the entry's caption as query values; the exact search adds "ex=1".
std::wstring StartupInfoAddress(const std::wstring& commandLine, const std::wstring& caption, bool exact);

}  // namespace sweepora

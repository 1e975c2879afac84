#pragma once
// What both programs do when they start: remove the folders that wipes cut short (power loss) left, with
// the fill files in them. Only recorded folders are looked at, so a start with nothing recorded touches
// no drive; the fill files themselves vanish with the process that made them, wherever the system runs
// to the end of its closing.
#include <string>
#include <vector>

namespace sweepora {

// For each recorded folder (see WipeFolder): when it is still the very folder recorded (its identity, not
// its name) and holds fill files only, directly or in its subfolders of small files (one level, nothing
// else in them), removes them and it; otherwise touches nothing in it. The record is
// forgotten either way, except while a wipe of its volume runs or the volume does not answer, when it
// waits for a later start. Returns the folders removed.
std::vector<std::wstring> RemoveLeftoverWipeFolders();

}  // namespace sweepora

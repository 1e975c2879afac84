#pragma once
// The name an erased file or folder takes just before it goes: random, as long as its own name, without
// an extension, so that the records of the file system keep nothing of the name, its length aside.
#include <windows.h>

#include <string>

#include "support/FastRandom.h"

namespace sweepora {

// A random name of name's length (in UTF-16 units) from digits, capital letters, '_' and '~', never a
// device name. It sorts after name in the file system's order (letter case ignored), so that in its
// folder's index the new entry goes in after the old one and the old one's bytes are moved over when it is
// taken out. Where name begins with characters that sort after all of those, they are kept (only as many
// as that takes); a name made only of such characters gets a random name in no particular order.
std::wstring MeaninglessNameAfter(const std::wstring& name, FastRandom& random);

// A random name of that length from the same characters, never a device name, in no particular order.
std::wstring MeaninglessNameOfLength(size_t length, FastRandom& random);

// Renames the open file or folder (opened with DELETE access) at path to a MeaninglessNameAfter its own
// name in its folder, never over an existing entry. Returns the new path; empty when every try was refused.
std::wstring RenameToMeaninglessName(HANDLE handle, const std::wstring& path);

}  // namespace sweepora

#pragma once
// Where and how the Options are kept: eight string values, each named by its control and property joined
// by "_" ("chkLoad_Checked"), and "FormVersion" = "0", under HKEY_CURRENT_USER "Software\" + the base name
// of the program's file + "\Settings".
#include <string>

namespace sweepora {

class TfrmOptions;

// "Software\<base name>\Settings" for a program file ("C:\x\Sweepora.exe" gives Software\Sweepora\Settings).
std::wstring OptionsKeyPathFor(const std::wstring& programFile);
// The key of the running program.
std::wstring OptionsKeyPath();

// Sets each control whose stored value converts; a missing, unreadable or unconvertible value leaves its
// control as it is. A check box that changes runs its click handler.
void RestoreOptions(TfrmOptions& form);

// Writes all eight values and "FormVersion" ("True"/"False", decimal numbers, the home page without blanks
// around it); raises an AppError when the key cannot be created or a value cannot be set.
void StoreOptions(const TfrmOptions& form);

}  // namespace sweepora

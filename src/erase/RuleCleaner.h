#pragma once
// The two interpreters of cleaning rules: a registry rule deletes keys or values with the engine's
// primitives; a folder rule shreds files with WipeFile and removes what is left with the engine's folder
// removal. Keywords are compared exactly; an unknown keyword does nothing.
#include <windows.h>

#include <string>

namespace sweepora {

class TDustvane;

// Replaces, in this order and matching case exactly, "%LOCALAPPDATA%", "%COMMONAPPDATA%", "%APPDATA%",
// "%PROGRAMFILES%", "%SYSTEMROOT%" (the system folder), "%WINDIR%" and "%PROFILE%" by the current user's
// folders, without a trailing separator. Pure text replacement: nothing is checked to exist.
std::wstring ExpandPathTokens(const std::wstring& path);

// "DeleteAll", "DeleteMainKeyValuesAndSubKeys", "DeleteMainKeySubKeys" and "DeleteMainKeyValues" act on
// keyPath with names as the name filter; "DeleteMainKeyValue" deletes one value, named after the first
// "|" of keyPath or, without a bar, by names.
void ApplyRegistryRule(const std::wstring& action, TDustvane& engine, HKEY root, const std::wstring& keyPath,
                       const std::wstring& names);

// On the folder after ExpandPathTokens, when that is a full path of an existing folder: "DeleteFolder" and
// "DeleteUnderFolder" shred every file below it and, when it has subfolders, remove them (and, for
// "DeleteFolder", the folder itself); "DeleteUnderFolderMask" shreds the files directly in it whose names
// match one of the masks (separated by ";", none meaning every file), "DeleteUnderFolderMaskSub" those in
// all its subfolders too. Links below the folder are removed, never entered.
void ApplyFolderRule(const std::wstring& action, TDustvane& engine, const std::wstring& folder,
                     const std::wstring& mask);

}  // namespace sweepora

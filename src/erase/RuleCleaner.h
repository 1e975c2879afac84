#pragma once
// The two interpreters of cleaning rules: a registry rule deletes keys or values with the engine's
// primitives; a folder rule shreds files with WipeFile and removes what is left with the engine's folder
// removal. The actions are a closed set; an action of the other interpreter does nothing.
#include <windows.h>

#include <string>

namespace sweepora {

class TDustvane;

enum class RuleAction {
    // Registry actions.
    DeleteAll,                      // every sub-key, every value, then the key itself
    DeleteMainKeyValuesAndSubKeys,  // every sub-key and value; the key stays
    DeleteMainKeySubKeys,           // the sub-keys whose own names pass the filter
    DeleteMainKeyValues,            // the values whose names pass the filter
    DeleteMainKeyValue,             // one named value
    // Folder actions.
    DeleteFolder,
    DeleteUnderFolder,
    DeleteUnderFolderMask,
    DeleteUnderFolderMaskSub,
};

constexpr bool IsFolderAction(RuleAction action) { return action >= RuleAction::DeleteFolder; }

// Replaces, in this order and matching case exactly, "%LOCALAPPDATA%", "%COMMONAPPDATA%", "%APPDATA%",
// "%PROGRAMFILES%", "%SYSTEMROOT%" (the system folder), "%WINDIR%" and "%PROFILE%" by the current user's
// folders, without a trailing separator. Pure text replacement: nothing is checked to exist.
std::wstring ExpandPathTokens(const std::wstring& path);

// Shreds one file of a run with WipeFile by the engine's mode (planning only reports it), reporting it to
// the engine, or why it stays (kHeldFileReason for a file another program holds, in both modes); each
// removal and failure is logged in the engine's log. Errors are swallowed. False when the file stays (a
// plan: when it would stay).
inline constexpr wchar_t kHeldFileReason[] = L"In use by another program.";
bool ShredRunFile(TDustvane& engine, const std::wstring& path);

// DeleteAll, DeleteMainKeyValuesAndSubKeys, DeleteMainKeySubKeys and DeleteMainKeyValues act on keyPath
// with names as the name filter; DeleteMainKeyValue deletes the value that names names.
void ApplyRegistryRule(RuleAction action, TDustvane& engine, HKEY root, const std::wstring& keyPath,
                       const std::wstring& names);

// On the folder after ExpandPathTokens, when that is a full path of an existing folder: DeleteFolder and
// DeleteUnderFolder shred every file below it and, when it has subfolders, remove them (and, for
// DeleteFolder, the folder itself); DeleteUnderFolderMask shreds the files directly in it whose names
// match one of the masks (separated by ";", none meaning every file), DeleteUnderFolderMaskSub those in
// all its subfolders too. Links below the folder are removed, never entered.
void ApplyFolderRule(RuleAction action, TDustvane& engine, const std::wstring& folder,
                     const std::wstring& mask);

}  // namespace sweepora

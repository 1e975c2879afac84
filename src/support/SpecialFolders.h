#pragma once
// The one provider of special folders (application data, cookies, history, recent, temp, ...).
// Production asks the shell; tests point single folders at scratch folders.
#include <string>

namespace sweepora {

// Pseudo folder ids for the temporary folder (GetTempPathW) and for known folders that have no CSIDL
// value (asked of SHGetKnownFolderPathW); every other id is a CSIDL value.
constexpr int kTempFolder = -1;
constexpr int kDownloadsFolder = -2;
constexpr int kLocalLowFolder = -3;
constexpr int kPublicFolder = -4;
constexpr int kOneDriveFolder = -5;

// The folder's path without a trailing separator; empty when the shell has none.
std::wstring SpecialFolderPath(int folderId);

// Test seam: the folder id answers with path until cleared.
void OverrideSpecialFolder(int folderId, const std::wstring& path);
void ClearSpecialFolderOverrides();

}  // namespace sweepora

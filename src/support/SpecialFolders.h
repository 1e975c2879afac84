#pragma once
// The one provider of special folders (application data, cookies, history, recent, temp, ...).
// Production asks the shell; tests point single folders at scratch folders.
#include <string>

namespace sweepora {

// Pseudo folder id for the temporary folder (GetTempPathW); every other id is a CSIDL value.
constexpr int kTempFolder = -1;

// The folder's path without a trailing separator; empty when the shell has none.
std::wstring SpecialFolderPath(int folderId);

// Test seam: the folder id answers with path until cleared.
void OverrideSpecialFolder(int folderId, const std::wstring& path);
void ClearSpecialFolderOverrides();

}  // namespace sweepora

#pragma once
// The stored keep lists, read by the cleaners and edited by the Keep Items window: one key per list below
// HKEY_CURRENT_USER "Software\Sweepora\KeepList", one empty string value per kept item, named by the item.
#include <string>
#include <vector>

namespace sweepora {

// The program's own key, and the keep lists' key below it.
inline constexpr wchar_t kSettingsRoot[] = L"Software\\Sweepora";
inline constexpr wchar_t kKeepListRoot[] = L"Software\\Sweepora\\KeepList";

inline std::wstring KeepListKeyPath(const std::wstring& listName) {
    return std::wstring(kKeepListRoot) + L"\\" + listName;
}

// The stored items in the registry's order; the key (and its parent) are created when missing. A list that
// cannot be read keeps nothing.
std::vector<std::wstring> ReadKeepList(const std::wstring& listName);

}  // namespace sweepora

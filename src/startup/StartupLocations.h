#pragma once
// The places Windows starts programs from at log-on that the startup manager knows, each with the place in
// the program's own store where entries taken out of it are held, and the mapping from a location label
// to its live key or folder.
#include <windows.h>

#include <array>
#include <string>

namespace sweepora {

struct TStartupLocation {
    const wchar_t* Label;       // shown in the "Startup Location" column; compared case-sensitively
    const wchar_t* DialogItem;  // the add/edit dialog's item of the same index
    int FolderId;               // the shell folder of a Startup folder location; -1 for a registry one
    const wchar_t* StoreFolder; // Startup folder locations: the store folder beside the program file
    HKEY LiveRoot;              // registry locations: the live key...
    const wchar_t* LiveKey;
    const wchar_t* StoredKey;   // ...and the stored one, always under HKEY_CURRENT_USER
    const wchar_t* SingleValue; // the win.ini-mapped locations: their one value; else nullptr (every value)
    REGSAM LiveView;            // KEY_WOW64_32KEY for the 32-bit programs' keys; else 0
    HKEY ApprovalRoot;          // where Windows marks the location's entries switched on or off...
    const wchar_t* ApprovalKey; // ...a subkey of kStartupApprovedKey; nullptr where Windows keeps no marks

    bool IsFolder() const { return FolderId >= 0; }
};

constexpr int kStartupLocationCount = 12;
constexpr const wchar_t* kStartupApprovedKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved";
extern const std::array<TStartupLocation, kStartupLocationCount> kStartupLocations;

// The index of the location with that label (exact case), or -1.
int LocationIndexOfLabel(const std::wstring& label);

// Where a label (or a dialog item) lives: the live key, or the live Startup folder's path for the folder
// locations. A stored entry resolves to the live location of its label.
struct TResolvedLocation {
    HKEY RootKey = nullptr;  // none for a folder location or an unknown label
    REGSAM View = 0;         // the registry view of the key
    std::wstring KeyPath;
    std::wstring RegeditKeyPath;  // the key as Registry Editor names it; kept when KeyPath is empty
};
void ResolveLocation(const std::wstring& label, TResolvedLocation& resolved);

// The live key of a registry location, in its view.
struct TRegistryPlace {
    HKEY RootKey = nullptr;
    REGSAM View = 0;
    std::wstring KeyPath;
};
TRegistryPlace LiveKeyOf(const TStartupLocation& location);
// The key of the program's store that holds the location's kept-aside entries.
TRegistryPlace StoreKeyOf(const TStartupLocation& location);

// The live Startup folder of a folder location; empty when the shell has none.
std::wstring LiveFolderOf(const TStartupLocation& location);

// The folder of the running program's file, with its trailing backslash.
std::wstring ProgramFolderPath();

}  // namespace sweepora

#include "startup/StartupLocations.h"

#include <shlobj.h>

#include "support/FileVersion.h"
#include "support/Paths.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {
constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunOnce = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const wchar_t* kRunOnceEx = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx";
constexpr const wchar_t* kRunServices = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
constexpr const wchar_t* kWinIni = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
// The subkeys of StartupApproved in which Windows marks entries switched on or off.
constexpr const wchar_t* kRunMarks = L"Run";
// The 32-bit Run row has its marks in a subkey of its own, so a value name present in both views
// is marked separately.
constexpr const wchar_t* kRun32Marks = L"Run32";
constexpr const wchar_t* kFolderMarks = L"StartupFolder";
}  // namespace

const std::array<TStartupLocation, kStartupLocationCount> kStartupLocations = {{
    {L"StartUp (Common)", L"STARTUP FOLDER - (Common)", CSIDL_COMMON_STARTUP, L"data\\startup_common", nullptr,
     nullptr, nullptr, nullptr, 0, HKEY_LOCAL_MACHINE, kFolderMarks},
    {L"StartUp (User)", L"STARTUP FOLDER - (User)", CSIDL_STARTUP, L"data\\startup", nullptr, nullptr, nullptr,
     nullptr, 0, HKEY_CURRENT_USER, kFolderMarks},
    {L"HKCU\\Run", L"HKCU\\Run", -1, nullptr, HKEY_CURRENT_USER, kRun, L"Software\\Sweepora\\User\\Run", nullptr, 0,
     HKEY_CURRENT_USER, kRunMarks},
    {L"HKCU\\RunOnce", L"HKCU\\RunOnce", -1, nullptr, HKEY_CURRENT_USER, kRunOnce,
     L"Software\\Sweepora\\User\\RunOnce", nullptr, 0, nullptr, nullptr},
    {L"HKLM\\Run", L"HKLM\\Run", -1, nullptr, HKEY_LOCAL_MACHINE, kRun, L"Software\\Sweepora\\LocalMachine\\Run",
     nullptr, 0, HKEY_LOCAL_MACHINE, kRunMarks},
    {L"HKLM\\RunOnce", L"HKLM\\RunOnce", -1, nullptr, HKEY_LOCAL_MACHINE, kRunOnce,
     L"Software\\Sweepora\\LocalMachine\\RunOnce", nullptr, 0, nullptr, nullptr},
    {L"HKLM\\RunOnceEx", L"HKLM\\RunOnceEx", -1, nullptr, HKEY_LOCAL_MACHINE, kRunOnceEx,
     L"Software\\Sweepora\\LocalMachine\\RunOnceEx", nullptr, 0, nullptr, nullptr},
    {L"HKLM\\RunServices", L"HKLM\\RunServices", -1, nullptr, HKEY_LOCAL_MACHINE, kRunServices,
     L"Software\\Sweepora\\LocalMachine\\RunServices", nullptr, 0, nullptr, nullptr},
    {L"WININI (Load)", L"WININI (Load)", -1, nullptr, HKEY_CURRENT_USER, kWinIni, L"Software\\Sweepora\\WinIni",
     L"Load", 0, nullptr, nullptr},
    {L"WININI (Run)", L"WININI (Run)", -1, nullptr, HKEY_CURRENT_USER, kWinIni, L"Software\\Sweepora\\WinIni",
     L"Run", 0, nullptr, nullptr},
    // 32-bit programs' keys: the same paths in the 32-bit view (WOW6432Node on 64-bit Windows).
    {L"HKLM\\Run (32-bit)", L"HKLM\\Run (32-bit)", -1, nullptr, HKEY_LOCAL_MACHINE, kRun,
     L"Software\\Sweepora\\LocalMachine\\Run32", nullptr, KEY_WOW64_32KEY, HKEY_LOCAL_MACHINE, kRun32Marks},
    {L"HKLM\\RunOnce (32-bit)", L"HKLM\\RunOnce (32-bit)", -1, nullptr, HKEY_LOCAL_MACHINE, kRunOnce,
     L"Software\\Sweepora\\LocalMachine\\RunOnce32", nullptr, KEY_WOW64_32KEY, nullptr, nullptr},
}};

int LocationIndexOfLabel(const std::wstring& label) {
    for (int i = 0; i < kStartupLocationCount; ++i)
        if (label == kStartupLocations[i].Label) return i;
    return -1;
}

void ResolveLocation(const std::wstring& label, TResolvedLocation& resolved) {
    resolved.RootKey = nullptr;
    resolved.View = 0;
    resolved.KeyPath.clear();
    for (const TStartupLocation& location : kStartupLocations) {
        // A dialog item counts only for folder rows: "STARTUP FOLDER - (User)" finds its row,
        // while "HKLM\Services", the dialog item of HKLM\RunServices, matches nothing and leaves
        // KeyPath empty.
        bool named = label == location.Label || (location.IsFolder() && label == location.DialogItem);
        if (!named) continue;
        if (location.IsFolder()) {
            resolved.KeyPath = LiveFolderOf(location);
        } else {
            resolved.RootKey = location.LiveRoot;
            resolved.View = location.LiveView;
            resolved.KeyPath = location.LiveKey;
        }
        break;
    }
    if (resolved.KeyPath.empty()) return;
    // Registry Editor shows the 32-bit view's keys under WOW6432Node.
    std::wstring shown = resolved.KeyPath;
    // In Software\Microsoft\... the first backslash is at index 8, so the text goes in at 9 and
    // gives Software\WOW6432Node\Microsoft\...
    if (resolved.View == KEY_WOW64_32KEY) shown.insert(shown.find(L'\\') + 1, L"WOW6432Node\\");
    // A folder row has a null RootKey, so neither branch runs and RegeditKeyPath stays as the
    // caller passed it.
    if (resolved.RootKey == HKEY_CURRENT_USER)
        resolved.RegeditKeyPath = L"My Computer\\HKEY_CURRENT_USER\\" + shown;
    else if (resolved.RootKey == HKEY_LOCAL_MACHINE)
        resolved.RegeditKeyPath = L"My Computer\\HKEY_LOCAL_MACHINE\\" + shown;
}

std::wstring LiveFolderOf(const TStartupLocation& location) { return SpecialFolderPath(location.FolderId); }

TRegistryPlace LiveKeyOf(const TStartupLocation& location) {
    // Folder rows have a null LiveKey; it becomes an empty path because a std::wstring must not be
    // built from a null pointer.
    return {location.LiveRoot, location.LiveView, location.LiveKey ? location.LiveKey : L""};
}

TRegistryPlace StoreKeyOf(const TStartupLocation& location) {
    return {HKEY_CURRENT_USER, 0, location.StoredKey ? location.StoredKey : L""};
}

std::wstring ProgramFolderPath() { return FolderOf(ProgramFilePath()); }

}  // namespace sweepora

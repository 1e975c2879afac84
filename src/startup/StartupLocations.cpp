#include "startup/StartupLocations.h"

#include <shlobj.h>

#include "support/FileVersion.h"
#include "support/Paths.h"
#include "ui/SpecialFolders.h"

namespace sweepora {

namespace {
constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunOnce = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const wchar_t* kRunOnceEx = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx";
constexpr const wchar_t* kRunServices = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
constexpr const wchar_t* kWinIni = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
}  // namespace

const std::array<TStartupLocation, kStartupLocationCount> kStartupLocations = {{
    {L"StartUp (Common)", L"STARTUP FOLDER - (Common)", CSIDL_COMMON_STARTUP, L"data\\startup_common", nullptr,
     nullptr, nullptr, nullptr},
    {L"StartUp (User)", L"STARTUP FOLDER - (User)", CSIDL_STARTUP, L"data\\startup", nullptr, nullptr, nullptr,
     nullptr},
    {L"HKCU\\Run", L"HKCU\\Run", -1, nullptr, HKEY_CURRENT_USER, kRun, L"Software\\Sweepora\\User\\Run", nullptr},
    {L"HKCU\\RunOnce", L"HKCU\\RunOnce", -1, nullptr, HKEY_CURRENT_USER, kRunOnce,
     L"Software\\Sweepora\\User\\RunOnce", nullptr},
    {L"HKLM\\Run", L"HKLM\\Run", -1, nullptr, HKEY_LOCAL_MACHINE, kRun, L"Software\\Sweepora\\LocalMachine\\Run",
     nullptr},
    {L"HKLM\\RunOnce", L"HKLM\\RunOnce", -1, nullptr, HKEY_LOCAL_MACHINE, kRunOnce,
     L"Software\\Sweepora\\LocalMachine\\RunOnce", nullptr},
    {L"HKLM\\RunOnceEx", L"HKLM\\RunOnceEx", -1, nullptr, HKEY_LOCAL_MACHINE, kRunOnceEx,
     L"Software\\Sweepora\\LocalMachine\\RunOnceEx", nullptr},
    {L"HKLM\\RunServices", L"HKLM\\Services", -1, nullptr, HKEY_LOCAL_MACHINE, kRunServices,
     L"Software\\Sweepora\\LocalMachine\\RunServices", nullptr},
    {L"WININI (Load)", L"WININI (Load)", -1, nullptr, HKEY_CURRENT_USER, kWinIni, L"Software\\Sweepora\\WinIni",
     L"Load"},
    {L"WININI (Run)", L"WININI (Run)", -1, nullptr, HKEY_CURRENT_USER, kWinIni, L"Software\\Sweepora\\WinIni",
     L"Run"},
}};

int LocationIndexOfLabel(const std::wstring& label) {
    for (int i = 0; i < kStartupLocationCount; ++i)
        if (label == kStartupLocations[i].Label) return i;
    return -1;
}

void ResolveLocation(const std::wstring& label, TResolvedLocation& resolved) {
    resolved.RootKey = nullptr;
    resolved.KeyPath.clear();
    for (const TStartupLocation& location : kStartupLocations) {
        bool named = label == location.Label || (location.IsFolder() && label == location.DialogItem);
        if (!named) continue;
        if (location.IsFolder()) {
            resolved.KeyPath = ui::SpecialFolderPath(location.FolderId);
        } else {
            resolved.RootKey = location.LiveRoot;
            resolved.KeyPath = location.LiveKey;
        }
        break;
    }
    if (resolved.KeyPath.empty()) return;
    if (resolved.RootKey == HKEY_CURRENT_USER)
        resolved.RegeditKeyPath = L"My Computer\\HKEY_CURRENT_USER\\" + resolved.KeyPath;
    else if (resolved.RootKey == HKEY_LOCAL_MACHINE)
        resolved.RegeditKeyPath = L"My Computer\\HKEY_LOCAL_MACHINE\\" + resolved.KeyPath;
}

std::wstring ProgramFolderPath() { return FolderOf(ProgramFilePath()); }

}  // namespace sweepora

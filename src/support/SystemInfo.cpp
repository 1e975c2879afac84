#include "support/SystemInfo.h"

#include <windows.h>

namespace sweepora {

std::wstring TtvAPIThing::LogicalDrives() const {
    DWORD mask = GetLogicalDrives();
    std::wstring letters;
    for (int bit = 0; bit <= 25; ++bit)
        if (mask & (1u << bit)) letters += static_cast<wchar_t>(L'A' + bit);
    return letters;
}

std::vector<std::wstring> FixedDriveRoots() {
    std::vector<std::wstring> roots;
    for (wchar_t letter : TtvAPIThing().LogicalDrives()) {
        std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) roots.push_back(root);
    }
    return roots;
}

void TtvAPIThing::GetVolumeInfo(wchar_t drive, TVolumeInfo& info) const {
    std::wstring root{drive, L':', L'\\'};
    wchar_t volumeName[262] = {};
    wchar_t fileSystemName[262] = {};
    DWORD serial = 0, maxComponent = 0, flags = 0;
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);  // an empty drive must not ask the user
    BOOL ok = GetVolumeInformationW(root.c_str(), volumeName, 261, &serial, &maxComponent, &flags, fileSystemName, 261);
    SetErrorMode(oldMode);
    if (!ok) {
        info = TVolumeInfo{};
        return;
    }
    info.VolumeName = volumeName;
    info.SerialNumber = serial;
    info.MaxComponentLength = maxComponent;
    info.FileSystemFlags = flags;
    info.FileSystemName = fileSystemName;
}

}  // namespace sweepora

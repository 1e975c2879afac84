// The installer's own steps, called by Windows Installer from the package (see Sweepora.wxs).
#include <windows.h>
#include <msiquery.h>

#include <string>

#include "setup/UninstallCleanup.h"

namespace {

constexpr DWORD kEndTimeout = 120000;  // time for an erase the user asked for at the end of a session

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
    DWORD size = 0;
    wchar_t none[1] = L"";
    if (MsiGetPropertyW(install, name, none, &size) != ERROR_MORE_DATA) return {};
    std::wstring value(size + 1, L'\0');
    size = static_cast<DWORD>(value.size());
    if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return {};
    value.resize(size);
    return value;
}

void Log(MSIHANDLE install, const std::wstring& text) {
    PMSIHANDLE record = MsiCreateRecord(0);
    MsiRecordSetStringW(record, 0, text.c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
}

}  // namespace

// Before the files are checked for use: a running copy of the installed program is asked to end, so that
// its file can be replaced or removed now rather than at the next restart.
extern "C" __declspec(dllexport) UINT __stdcall EndRunningSweepora(MSIHANDLE install) {
    try {
        if (!sweepora::EndRunningCopies(Property(install, L"INSTALLDIR"), kEndTimeout))
            Log(install, L"Sweepora did not end in time; its files are replaced at the next restart.");
    } catch (...) {
    }
    return ERROR_SUCCESS;  // a copy left running never stops the uninstall
}

// On an upgrade, before the old version goes: the user's autorun value, for RestoreSweeporaAutorun.
extern "C" __declspec(dllexport) UINT __stdcall RememberSweeporaAutorun(MSIHANDLE install) {
    try {
        // A property named after a deferred action is what that action gets as its data.
        MsiSetPropertyW(install, L"RestoreSweeporaAutorun",
                        sweepora::AutorunOf(Property(install, L"INSTALLDIR")).c_str());
    } catch (...) {
    }
    return ERROR_SUCCESS;
}

// On an upgrade, after the new files are in place, as the user who upgrades: the autorun value again, if
// removing the old version took it.
extern "C" __declspec(dllexport) UINT __stdcall RestoreSweeporaAutorun(MSIHANDLE install) {
    try {
        sweepora::RestoreAutorun(Property(install, L"CustomActionData"));
    } catch (...) {
    }
    return ERROR_SUCCESS;
}

// On removal (not on an upgrade), as the user who removes the program: the autorun value, and with
// REMOVESETTINGS the settings.
extern "C" __declspec(dllexport) UINT __stdcall ForgetSweeporaUser(MSIHANDLE install) {
    try {
        auto request = sweepora::ParseForgetUserData(Property(install, L"CustomActionData"));
        if (!request.installFolder.empty()) sweepora::ForgetUser(request.installFolder, request.removeSettings);
    } catch (...) {
    }
    return ERROR_SUCCESS;
}

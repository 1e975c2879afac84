#include "common/ProfileSandbox.h"

#include <shlobj.h>

#include <stdexcept>

#include "support/Registry.h"
#include "support/SpecialFolders.h"

namespace sweepora::test {

namespace {

struct NamedFolder {
    int id;
    const wchar_t* relative;
};

// Laid out as a user profile is, so profile-relative walks behave as they do for real.
constexpr NamedFolder kFolders[] = {
    {CSIDL_PROFILE, L"Profile"},
    {CSIDL_APPDATA, L"Profile\\AppData\\Roaming"},
    {CSIDL_LOCAL_APPDATA, L"Profile\\AppData\\Local"},
    {CSIDL_COOKIES, L"Profile\\Cookies"},
    {CSIDL_HISTORY, L"Profile\\AppData\\Local\\Microsoft\\Windows\\History"},
    {CSIDL_INTERNET_CACHE, L"Profile\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files"},
    {CSIDL_RECENT, L"Profile\\AppData\\Roaming\\Microsoft\\Windows\\Recent"},
    {CSIDL_PERSONAL, L"Profile\\Documents"},
    {CSIDL_DESKTOPDIRECTORY, L"Profile\\Desktop"},
    {CSIDL_MYPICTURES, L"Profile\\Pictures"},
    {CSIDL_MYMUSIC, L"Profile\\Music"},
    {CSIDL_MYVIDEO, L"Profile\\Videos"},
    {kDownloadsFolder, L"Profile\\Downloads"},
    {CSIDL_FAVORITES, L"Profile\\Favorites"},
    {kOneDriveFolder, L"Profile\\OneDrive"},
    {kPublicFolder, L"Public"},
    {CSIDL_STARTUP, L"Profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {kTempFolder, L"Profile\\AppData\\Local\\Temp"},
    {CSIDL_COMMON_APPDATA, L"ProgramData"},
    {CSIDL_COMMON_STARTUP, L"ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
    {CSIDL_WINDOWS, L"Windows"},
    {CSIDL_SYSTEM, L"Windows\\system32"},
    {CSIDL_SYSTEMX86, L"Windows\\syswow64"},
    {CSIDL_PROGRAM_FILES, L"Program Files"},
    {CSIDL_PROGRAM_FILESX86, L"Program Files (x86)"},
};

}  // namespace

ProfileSandbox::ProfileSandbox() {
    for (const auto& folder : kFolders) {
        std::wstring path = scratch_ / folder.relative;
        MakeFolder(path);
        OverrideSpecialFolder(folder.id, path);
        folders_[folder.id] = path;
    }
}

std::wstring ProfileSandbox::AddOtherUser(const std::wstring& name) {
    const std::wstring profile = UsersFolder() + L"\\" + name;
    MakeFolder(profile + L"\\Documents");
    MakeFolder(profile + L"\\AppData\\Local\\Temp");
    WriteFileBytes(profile + L"\\Documents\\thesis.docx", "another user's work");
    WriteFileBytes(profile + L"\\AppData\\Local\\Temp\\theirs.tmp", "another user's temporary file");
    const std::wstring list = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    TRegistry registry(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(list, true)) throw std::runtime_error("no profile list");
    registry.WriteText(L"ProfilesDirectory", UsersFolder(), REG_EXPAND_SZ);
    if (!registry.OpenKey(list + L"\\S-1-5-21-1111-2222-3333-" + std::to_wstring(1001 + users_++), true))
        throw std::runtime_error("no profile entry");
    registry.WriteText(L"ProfileImagePath", profile, REG_EXPAND_SZ);
    return profile;
}

ProfileSandbox::~ProfileSandbox() { ClearSpecialFolderOverrides(); }

std::wstring ProfileSandbox::Folder(int folderId) const {
    auto found = folders_.find(folderId);
    if (found == folders_.end()) throw std::out_of_range("no sandboxed folder for this id");
    return found->second;
}

}  // namespace sweepora::test

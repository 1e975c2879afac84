#include "engine/ChromiumProfiles.h"

#include <windows.h>
#include <shlobj.h>

#include <cwctype>

#include "engine/Dustvane.h"
#include "engine/GuardedFolders.h"
#include "support/FileContents.h"
#include "support/FolderEntries.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/Sqlite.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// The two trailing flags are roaming, then profileInUserData; entries without them get false for
// both. The count 6 is also part of the return type in the header, so both change together. The
// order here is the order of AllChromiumProfiles.
constexpr std::array<TChromiumBrowser, 6> kBrowsers{{
    {L"chrome", L"Google Chrome", L"Google\\Chrome\\User Data"},
    {L"edge", L"Microsoft Edge", L"Microsoft\\Edge\\User Data"},
    {L"brave", L"Brave", L"BraveSoftware\\Brave-Browser\\User Data"},
    {L"opera", L"Opera", L"Opera Software\\Opera Stable", true, true},
    {L"opera-gx", L"Opera GX", L"Opera Software\\Opera GX Stable", true, true},
    {L"vivaldi", L"Vivaldi", L"Vivaldi\\User Data"},
}};

// "Local State" is JSON written by the browser; a bigger file is not one of its.
constexpr uint64_t kLocalStateLimit = 16u << 20;

// A profile's folder name: one plain name, nothing that climbs, roots or names a device or a stream.
bool IsPlainFolderName(const std::wstring& name) {
    // Windows drops trailing dots and spaces from a name, so "Default." would reach the folder
    // "Default" under a second spelling.
    if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ') return false;
    return name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
}

// "Default" or "Profile " followed by digits.
bool HasProfileFolderName(const std::wstring& name) {
    if (SameText(name, L"Default")) return true;
    const std::wstring prefix = L"Profile ";
    // "Profile " alone is refused because no digit follows. In "Profile 12" the prefix takes 8
    // characters and the loop tests positions 8 and 9; "Profile 1a" fails at position 9.
    if (name.size() <= prefix.size() || !SameText(name.substr(0, prefix.size()), prefix)) return false;
    for (size_t at = prefix.size(); at < name.size(); ++at)
        if (!std::iswdigit(name[at])) return false;
    return true;
}

// The profile names that "Local State" lists (the keys of profile.info_cache); none when the file is
// missing, too big or not JSON.
std::vector<std::wstring> LocalStateProfileNames(const std::wstring& userData) {
    std::vector<std::wstring> names;
    const std::wstring file = userData + L"\\Local State";
    if (!IsExistingFile(file)) return names;
    try {
        // The size is tested before the read, so an oversized file is never loaded into memory.
        if (static_cast<uint64_t>(TDustvane::FileEntrySize(file)) > kLocalStateLimit) return names;
        std::string json = ReadWholeFile(file);
        TSqliteDatabase memory;
        // Both uses of ?1 take the one bound text. JSON without profile.info_cache gives no rows,
        // which leaves the list empty just as a missing file does.
        TSqliteStatement keys =
            memory.Prepare("SELECT key FROM json_each(?1, '$.profile.info_cache') WHERE json_valid(?1)");
        keys.BindUtf8(1, json);
        while (keys.Step()) names.push_back(keys.Text(0));
    } catch (const std::exception&) {
        // Unreadable or not JSON: the folder scan still finds the usual profiles.
    }
    return names;
}

void AddIfProfileFolder(const std::wstring& folder, const GuardedFolders& guards, SortedTextList& profiles) {
    if (IsExistingFolder(folder) && !IsLink(folder) && guards.FolderToWorkIn(folder)) profiles.insert(folder);
}

}  // namespace

const std::array<TChromiumBrowser, 6>& ChromiumBrowsers() { return kBrowsers; }

std::wstring ChromiumUserDataFolder(const TChromiumBrowser& browser) {
    std::wstring appData = SpecialFolderPath(browser.roaming ? CSIDL_APPDATA : CSIDL_LOCAL_APPDATA);
    return appData.empty() ? std::wstring() : appData + L"\\" + browser.userData;
}

std::wstring ChromiumLocalProfileFolder(const TChromiumBrowser& browser, const std::wstring& profile,
                                       const GuardedFolders& guards) {
    if (!browser.roaming) return {};
    const std::wstring roaming = ChromiumUserDataFolder(browser);
    const std::wstring localAppData = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (roaming.empty() || localAppData.empty() || profile.size() < roaming.size() ||
        !SameText(profile.substr(0, roaming.size()), roaming) ||
        (profile.size() > roaming.size() && profile[roaming.size()] != L'\\'))
        return {};
    // Neither the local user data folder nor the profile's folder below it may lead elsewhere.
    const std::wstring localUserData = localAppData + L"\\" + browser.userData;
    const std::wstring local = localUserData + profile.substr(roaming.size());
    for (const std::wstring& folder : {localUserData, local})
        if (!guards.FolderToWorkIn(folder) || IsLink(folder)) return {};
    return local;
}

std::vector<std::wstring> FindChromiumProfiles(const TChromiumBrowser& browser, const GuardedFolders& guards) {
    SortedTextList profiles;
    const std::wstring userData = ChromiumUserDataFolder(browser);
    if (userData.empty() || !IsFullPath(userData) || !IsExistingFolder(userData) || IsLink(userData)) return {};
    if (browser.profileInUserData && IsExistingFile(userData + L"\\Preferences")) AddIfProfileFolder(userData, guards, profiles);
    for (const std::wstring& name : LocalStateProfileNames(userData))
        if (IsPlainFolderName(name)) AddIfProfileFolder(userData + L"\\" + name, guards, profiles);

    ListFolderEntries(LongPathForm(userData) + L"\\*", [&](const WIN32_FIND_DATAW& entry) {
        const std::wstring name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLinkEntry(entry) && HasProfileFolderName(name))
            AddIfProfileFolder(userData + L"\\" + name, guards, profiles);
        return true;
    });
    return {profiles.begin(), profiles.end()};
}

std::vector<std::wstring> AllChromiumProfiles() {
    std::vector<std::wstring> all;
    const GuardedFolders guards;
    for (const TChromiumBrowser& browser : kBrowsers)
        for (std::wstring& profile : FindChromiumProfiles(browser, guards)) all.push_back(std::move(profile));
    return all;
}

}  // namespace sweepora

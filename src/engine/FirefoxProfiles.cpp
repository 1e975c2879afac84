#include "engine/FirefoxProfiles.h"

#include <windows.h>
#include <shlobj.h>

#include "engine/GuardedFolders.h"
#include "support/FolderEntries.h"
#include "support/Handles.h"
#include "support/SplStr.h"
#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/SpecialFolders.h"

namespace sweepora {

namespace {

// The section names of an ini file, in file order.
std::vector<std::wstring> IniSections(const std::wstring& iniFile) {
    std::vector<wchar_t> buffer(4096);
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()), iniFile.c_str());
        if (length + 2 < buffer.size() || buffer.size() >= (1u << 24)) break;  // size - 2 means cut short
        buffer.resize(buffer.size() * 2);
    }
    std::vector<std::wstring> sections;
    for (size_t at = 0; at < length && buffer[at];) {
        std::wstring name(buffer.data() + at);
        at += name.size() + 1;
        sections.push_back(std::move(name));
    }
    return sections;
}

std::wstring IniString(const std::wstring& iniFile, const std::wstring& section, const wchar_t* key) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetPrivateProfileStringW(section.c_str(), key, L"", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), iniFile.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20)) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// Whether path, as Windows resolves it, is folder or lies below it.
bool LiesWithin(const std::wstring& path, const std::wstring& folder) {
    std::wstring fullPath = FullPathOf(path), fullFolder = FullPathOf(folder);
    if (fullPath.empty() || fullFolder.empty()) return false;
    if (fullPath.size() == fullFolder.size()) return SameText(fullPath, fullFolder);
    return fullPath.size() > fullFolder.size() && fullPath[fullFolder.size()] == L'\\' &&
           SameText(fullPath.substr(0, fullFolder.size()), fullFolder);
}

// A drive path ("C:\", "C:/") or a network path ("\\server", "//server"): nothing left to resolve against
// the current drive or folder.
bool IsFullyQualified(const std::wstring& path) {
    auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) && path[1] == L':' && separator(path[2])) return true;
    return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

void AddCatalogueProfiles(const std::wstring& base, const GuardedFolders& guards, SortedTextList& profiles) {
    const std::wstring iniFile = base + L"\\profiles.ini";
    if (!IsExistingFile(iniFile)) return;
    for (const std::wstring& section : IniSections(iniFile)) {
        if (section == L"General") continue;
        std::wstring path = IniString(iniFile, section, L"Path");
        // A section without a path (install records, for one) names no profile; an empty or partial path
        // would otherwise be resolved against the current drive or folder.
        if (path.empty()) continue;
        if (GetPrivateProfileIntW(section.c_str(), L"IsRelative", 0, iniFile.c_str()) == 1) {
            path = base + L"\\" + TSplStr::ReplaceText(path, L"/", L"\\");
            // The catalogue is another program's file: a relative path never takes us out of its folder.
            if (!LiesWithin(path, base)) continue;
        } else if (!IsFullyQualified(path)) {
            continue;
        }
        // Only a real profile folder is worked in: the cleaners erase below it. Folders that hold what the
        // user keeps are refused whatever they hold.
        if (!guards.FolderToWorkIn(path) || !IsExistingFile(path + L"\\prefs.js")) continue;
        profiles.insert(path);
    }
}

void AddScannedProfiles(const std::wstring& base, SortedTextList& profiles) {
    const std::wstring folder = base + L"\\Profiles";
    if (!IsExistingFolder(base) || !IsExistingFolder(folder)) return;
    ListFolderEntries(LongPathForm(folder) + L"\\*", [&](const WIN32_FIND_DATAW& entry) {
        const std::wstring path = folder + L"\\" + entry.cFileName;
        // Exactly the directory attribute: links, hidden and system folders are not profiles of ours.
        if (entry.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY && IsFirefoxProfile(path)) profiles.insert(path);
        return true;
    });
}

constexpr std::array<TFirefoxBrowser, 3> kBrowsers{{
    {L"firefox", L"Firefox", L"Mozilla\\Firefox"},
    {L"librewolf", L"LibreWolf", L"librewolf"},
    {L"waterfox", L"Waterfox", L"Waterfox"},
}};

}  // namespace

const std::array<TFirefoxBrowser, 3>& FirefoxBrowsers() { return kBrowsers; }

std::wstring FirefoxBaseFolder(const TFirefoxBrowser& browser) {
    std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
    return appData.empty() ? std::wstring() : appData + L"\\" + browser.folder;
}

bool IsFirefoxProfile(const std::wstring& folder) {
    return IsExistingFolder(folder + L"\\Cache") && IsExistingFile(folder + L"\\cookies.txt") && IsExistingFile(folder + L"\\history.dat") &&
           IsExistingFile(folder + L"\\prefs.js") && IsExistingFile(folder + L"\\user.js");
}

std::vector<std::wstring> FindFirefoxProfiles(const TFirefoxBrowser& browser, const GuardedFolders& guards) {
    SortedTextList profiles;
    const std::wstring base = FirefoxBaseFolder(browser);
    if (!base.empty()) {
        AddCatalogueProfiles(base, guards, profiles);
        AddScannedProfiles(base, profiles);
    }
    return {profiles.begin(), profiles.end()};
}

std::vector<std::wstring> AllFirefoxProfiles() {
    std::vector<std::wstring> all;
    const GuardedFolders guards;
    for (const TFirefoxBrowser& browser : kBrowsers)
        for (std::wstring& profile : FindFirefoxProfiles(browser, guards)) all.push_back(std::move(profile));
    return all;
}

}  // namespace sweepora

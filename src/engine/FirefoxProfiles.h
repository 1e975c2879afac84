#pragma once
// The browsers of the Firefox family and where each keeps the current user's profiles: its profile
// catalogue (profiles.ini) and the folders below "Profiles" that look like a profile.
#include <array>
#include <string>
#include <vector>

#include "engine/GuardedFolders.h"

namespace sweepora {

struct TFirefoxBrowser {
    const wchar_t* key;     // stable name of the browser's tracks: "firefox", "librewolf", "waterfox"
    const wchar_t* name;    // as the user knows it, for the log ("close LibreWolf")
    const wchar_t* folder;  // below the application data folder, and its cache below the local one
};

const std::array<TFirefoxBrowser, 3>& FirefoxBrowsers();
inline const TFirefoxBrowser& Firefox() { return FirefoxBrowsers()[0]; }

// Application data + the browser's folder ("\Mozilla\Firefox"); empty when application data is unknown.
std::wstring FirefoxBaseFolder(const TFirefoxBrowser& browser);

// True when folder holds a subfolder "Cache" and the files cookies.txt, history.dat, prefs.js and user.js.
bool IsFirefoxProfile(const std::wstring& folder);

// Full paths of the browser's profile folders from both sources, sorted, each held once (letter case
// ignored). A relative catalogue path that would lead out of the base folder is left out, and so is a
// catalogue path that the guards refuse.
std::vector<std::wstring> FindFirefoxProfiles(const TFirefoxBrowser& browser = Firefox(),
                                              const GuardedFolders& guards = GuardedFolders());

// The profile folders of every browser of the family, in browser order.
std::vector<std::wstring> AllFirefoxProfiles();

}  // namespace sweepora

#pragma once
// The Chromium-family browsers we clean and where each keeps the current user's profiles: the folders its
// "Local State" file names, and the "Default" and "Profile N" folders of its user data folder (and, for
// browsers that once kept their one profile there, that folder itself).
#include <array>
#include <string>
#include <vector>

#include "engine/GuardedFolders.h"

namespace sweepora {

struct TChromiumBrowser {
    const wchar_t* key;       // stable name of the browser's tracks: "chrome", "edge", "brave", "opera"
    const wchar_t* name;      // as the user knows it, for the log ("close Google Chrome")
    const wchar_t* userData;  // below the local application data folder, or the roaming one
    // The user data lies below the roaming application data folder; the caches then lie in the same place
    // below the local one.
    bool roaming = false;
    // Older versions kept the one profile in the user data folder itself: a "Preferences" file there says so.
    bool profileInUserData = false;
};

const std::array<TChromiumBrowser, 6>& ChromiumBrowsers();

// Application data (local or roaming, as the browser keeps it) + the browser's user data folder; empty when
// that application data folder is unknown.
std::wstring ChromiumUserDataFolder(const TChromiumBrowser& browser);

// Where the profile keeps its caches besides its own folder: the same place below the local application
// data folder, for a browser whose user data roams; empty for any other, and when that place is not a
// plain folder to work in.
std::wstring ChromiumLocalProfileFolder(const TChromiumBrowser& browser, const std::wstring& profile,
                                       const GuardedFolders& guards = GuardedFolders());

// Full paths of the browser's profile folders, sorted, each once (letter case ignored). Only folders
// directly inside "User Data" count, never links; a name from "Local State" that would lead elsewhere is
// left out, and every folder must pass the check of folders to clean.
std::vector<std::wstring> FindChromiumProfiles(const TChromiumBrowser& browser,
                                               const GuardedFolders& guards = GuardedFolders());

// The profile folders of every browser of the family, in browser order.
std::vector<std::wstring> AllChromiumProfiles();

}  // namespace sweepora

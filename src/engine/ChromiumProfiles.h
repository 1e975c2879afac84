#pragma once
// The Chromium-family browsers we clean and where each keeps the current user's profiles: the folders its
// "Local State" file names, and the "Default" and "Profile N" folders of its "User Data" folder.
#include <array>
#include <string>
#include <vector>

namespace sweepora {

struct TChromiumBrowser {
    const wchar_t* key;       // stable name of the browser's tracks: "chrome", "edge", "brave"
    const wchar_t* name;      // as the user knows it, for the log ("close Google Chrome")
    const wchar_t* userData;  // below the local application data folder
};

const std::array<TChromiumBrowser, 3>& ChromiumBrowsers();

// Local application data + the browser's "User Data"; empty when the local application data is unknown.
std::wstring ChromiumUserDataFolder(const TChromiumBrowser& browser);

// Full paths of the browser's profile folders, sorted, each once (letter case ignored). Only folders
// directly inside "User Data" count, never links; a name from "Local State" that would lead elsewhere is
// left out, and every folder must pass the check of folders to clean.
std::vector<std::wstring> FindChromiumProfiles(const TChromiumBrowser& browser);

// The profile folders of every browser of the family, in browser order.
std::vector<std::wstring> AllChromiumProfiles();

}  // namespace sweepora

#pragma once
// Where Firefox keeps the current user's profiles: the profile catalogue (profiles.ini) and the folders
// below "Profiles" that look like a profile.
#include <string>
#include <vector>

namespace sweepora {

// Application data + "\Mozilla\Firefox"; empty when the application data folder is unknown.
std::wstring FirefoxBaseFolder();

// True when folder holds a subfolder "Cache" and the files cookies.txt, history.dat, prefs.js and user.js.
bool IsFirefoxProfile(const std::wstring& folder);

// Full paths of the profile folders from both sources, sorted, each held once (letter case ignored).
// A relative catalogue path that would lead out of the base folder is left out.
std::vector<std::wstring> FindFirefoxProfiles();

}  // namespace sweepora

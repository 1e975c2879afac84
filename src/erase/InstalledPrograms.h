#pragma once
// Which tracks belong to a program that is there: a browser with a profile folder, an Office program or an
// application with its key or settings folder, Internet Explorer with its keys. Windows' own tracks and the
// rows made at start (their rules judge themselves) always count as found. The folders come from the
// special-folder provider and the keys from HKEY_CURRENT_USER, the same places the cleaners read.
#include <string>
#include <vector>

#include "erase/RuleSets.h"
#include "erase/TrackSelection.h"
#include "erase/Tracks.h"

namespace sweepora {

class InstalledPrograms {
public:
    // Looks at the folders and keys now; mediaPlayerClassicIni: the settings file that track erases.
    explicit InstalledPrograms(const std::wstring& mediaPlayerClassicIni = kMediaPlayerClassicIni);

    // True for a track whose program was found, and for an id the catalogue does not have.
    bool Found(int trackId) const;

    // The tracks of selection whose program was found.
    TrackSelection FoundOf(const TrackSelection& selection) const;

private:
    std::vector<bool> missing_;  // by track id
};

}  // namespace sweepora

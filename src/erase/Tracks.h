#pragma once
// The catalogue of the 31 erasable tracks: which eraser panel and group box shows each one, and its
// caption. The captions are shown, listed and stored exactly as written here (they also name the stored
// selection values), trailing blanks and spellings included.
#include <array>
#include <string_view>
#include <vector>

namespace sweepora {

enum class EraserPanelId { Browsers, Windows, Office, Applications };

struct TrackInfo {
    int id;  // TrackId, 1..31
    EraserPanelId panel;
    std::wstring_view group;    // caption of the group box
    std::wstring_view caption;  // caption of the check box
};

constexpr int kFirstTrackId = 1;
constexpr int kLastTrackId = 31;

// All tracks in TrackId order, which is also the order of the check boxes within their panels.
const std::array<TrackInfo, 31>& TrackCatalogue();

// The tracks of one panel, in order.
std::vector<TrackInfo> TracksOf(EraserPanelId panel);

}  // namespace sweepora

#pragma once
// The catalogue of the erasable tracks: which eraser panel and group box shows each one, and its
// caption. The captions are shown, listed and stored exactly as written here (they also name the stored
// selection values), trailing blanks and spellings included.
#include <array>
#include <string_view>
#include <vector>

namespace sweepora {

enum class EraserPanelId { Browsers, Windows, Office, Applications };

struct TrackInfo {
    int id;  // TrackId, 1..kLastTrackId
    EraserPanelId panel;
    std::wstring_view group;    // caption of the group box
    std::wstring_view caption;  // caption of the check box
};

constexpr int kFirstTrackId = 1;
constexpr int kLastTrackId = 46;

// All tracks in TrackId order, which is also the order of the check boxes within their panels. Tracks 32 to
// 46 are those of the Chromium-family browsers, five per browser (cookies, cache, history, forms,
// passwords) in the order Chrome, Edge, Brave.
const std::array<TrackInfo, kLastTrackId>& TrackCatalogue();

// The tracks of one panel, in order.
std::vector<TrackInfo> TracksOf(EraserPanelId panel);

}  // namespace sweepora

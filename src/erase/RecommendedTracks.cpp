#include "erase/RecommendedTracks.h"

#include <algorithm>
#include <string_view>

namespace sweepora {

namespace {

// The last parts of the keys of recommended tracks. Every Office and application track is a recent-use
// list and is recommended whole.
constexpr std::wstring_view kRecommendedKinds[] = {
    L"typed-urls", L"cache", L"history", L"downloads",                            // browsers
    L"recent-documents", L"run-history", L"search-history", L"find-computer-history",  // Windows' lists
    L"open-save-history", L"jump-lists", L"typed-paths", L"explorer-search", L"program-usage",
    L"activity-history", L"temp", L"recycle-bin", L"thumbnails", L"dns-cache",
};

bool Recommended(std::wstring_view key) {
    const std::wstring_view family = key.substr(0, key.find(L'.'));
    if (family == L"office" || family == L"apps") return true;
    const std::wstring_view kind = key.substr(key.find(L'.') + 1);
    return std::find(std::begin(kRecommendedKinds), std::end(kRecommendedKinds), kind) != std::end(kRecommendedKinds);
}

}  // namespace

TrackSelection RecommendedSelection(const InstalledPrograms& installed) {
    TrackSelection selection;
    for (const TrackInfo& track : TrackCatalogue())
        if (track.id <= BuiltInTrackCount() && installed.Found(track.id) && Recommended(track.key))
            selection.Set(track.id, true);
    return selection;
}

}  // namespace sweepora

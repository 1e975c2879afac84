#pragma once
// What Analyse shows of a plan: for each listed track, what its erase would remove and what would stay,
// in the words of the erase list's rows and of the eraser panels beside a track's box.
#include <cstdint>
#include <string>

#include "erase/ItemsByTrack.h"

namespace sweepora {

inline constexpr wchar_t kStatusNothingToRemove[] = L"Nothing to remove";

struct TrackAnalysis {
    int64_t items = 0;    // counted as the Preview counts them
    int64_t bytes = 0;
    int64_t stays = 0;    // items that would stay
    int64_t reasons = 0;  // the different reasons they would stay for
    std::wstring error;   // the error that would end the track; empty when none
};

TrackAnalysis AnalysisOf(const TrackItems& track);

// The erase list's row: "12 items, 1.22 KB", then "; 2 would stay (1 reason)" when some would; "Nothing to
// remove" for a track whose erase would find nothing; "Would fail: " and the error for a track that
// would end with one.
std::wstring AnalysisStatus(const TrackAnalysis& analysis);

// Beside a track's box: its size, or its items when they take no bytes (registry values), or "nothing".
std::wstring AnalysisSize(const TrackAnalysis& analysis);

}  // namespace sweepora

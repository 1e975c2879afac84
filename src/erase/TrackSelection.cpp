/*
 * Keeps the chosen track ids sorted and without duplicates, which the binary searches here need;
 * All gets that order from the catalogue, whose ids ascend.
 */
#include "erase/TrackSelection.h"

#include <algorithm>

#include "erase/Tracks.h"

namespace sweepora {

TrackSelection TrackSelection::All() {
    TrackSelection all;
    for (const TrackInfo& track : TrackCatalogue()) all.ids_.push_back(track.id);
    return all;
}

bool TrackSelection::Contains(int trackId) const { return std::binary_search(ids_.begin(), ids_.end(), trackId); }

void TrackSelection::Set(int trackId, bool chosen) {
    // With ids 2 and 5, setting 3 lands on 5 and inserts before it.
    auto place = std::lower_bound(ids_.begin(), ids_.end(), trackId);
    bool present = place != ids_.end() && *place == trackId;
    if (chosen && !present) ids_.insert(place, trackId);
    if (!chosen && present) ids_.erase(place);
}

}  // namespace sweepora

#pragma once
// What a policy says of the tracks (options/Policy.h): those always erased join every erase of the
// selection; those never erased can never be ticked, and no erase of the selection or of every track takes
// them. Keys the catalogue does not hold are named as the policy's problems.
#include <vector>

#include "erase/TrackSelection.h"
#include "options/Policy.h"

namespace sweepora {

enum class TrackLock { None, AlwaysErased, NeverErased };

// The policy read now, its track keys checked against the catalogue.
Policy ReadTrackPolicy();

class TrackPolicy {
public:
    explicit TrackPolicy(const Policy& policy);
    TrackLock LockOf(int trackId) const;
    // The selection with the tracks always erased added and those never erased taken out.
    TrackSelection Applied(TrackSelection selection) const;
    // The ids without the tracks never erased, in their order.
    std::vector<int> WithoutNeverErased(std::vector<int> ids) const;

private:
    std::vector<int> always_, never_;
};

}  // namespace sweepora

#include "erase/TrackPolicy.h"

#include <algorithm>

#include "erase/Tracks.h"

namespace sweepora {

namespace {

std::vector<int> IdsOf(const std::vector<std::wstring>& keys) {
    std::vector<int> ids;
    for (const std::wstring& key : keys)
        if (const TrackInfo* track = FindTrack(std::wstring_view(key))) ids.push_back(track->id);
    return ids;
}

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

Policy ReadTrackPolicy() {
    return Policy::Read([](const std::wstring& key) { return FindTrack(std::wstring_view(key)) != nullptr; });
}

TrackPolicy::TrackPolicy(const Policy& policy)
    : always_(IdsOf(policy.Keys(policy::kAlwaysErased))), never_(IdsOf(policy.Keys(policy::kNeverErased))) {}

TrackLock TrackPolicy::LockOf(int trackId) const {
    // A track named in both lists is never erased: keeping is the side that loses nothing.
    if (Holds(never_, trackId)) return TrackLock::NeverErased;
    if (Holds(always_, trackId)) return TrackLock::AlwaysErased;
    return TrackLock::None;
}

TrackSelection TrackPolicy::Applied(TrackSelection selection) const {
    for (int id : always_) selection.Set(id, true);
    for (int id : never_) selection.Set(id, false);
    return selection;
}

std::vector<int> TrackPolicy::WithoutNeverErased(std::vector<int> ids) const {
    std::erase_if(ids, [this](int id) { return Holds(never_, id); });
    return ids;
}

}  // namespace sweepora

#pragma once
// What one erase or plan reported, track by track: the items removed (or, when planning, that the erase
// would remove), those that stay with their reasons, and the error that ended a track. The Preview window
// and the console program read it after the run.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/EraseItem.h"
#include "erase/EraseSession.h"

namespace sweepora {

struct TrackItems {
    const TrackInfo* track = nullptr;
    std::vector<EraseItem> items;
    std::vector<std::pair<EraseItem, std::wstring>> failures;  // the item and why it stays
    std::wstring error;  // the error that ended the track (and the run); empty when it ended well
    // The bytes of its items.
    int64_t Bytes() const;
};

class ItemsByTrack : public EraseObserver {
public:
    void TrackStarted(const TrackInfo& track) override;
    void ItemFound(const EraseItem& item) override;
    void ItemFailed(const EraseItem& item, const std::wstring& reason) override;

    // The error that the run raised, given to the track it ended.
    void TrackError(const std::wstring& error);

    // The tracks the run reached, in order.
    const std::vector<TrackItems>& Tracks() const noexcept { return tracks_; }
    // The run's track of an id; nullptr when the run did not reach it.
    const TrackItems* Find(int trackId) const;
    int64_t Bytes() const;
    int64_t ItemCount() const;

private:
    TrackItems& Current();
    std::vector<TrackItems> tracks_;
};

// An item as one line for the user: the path of a file or folder, a key, a key's value, an index file
// with its records, a cookie file with its cookies, the clipboard, a table of a database with its rows.
std::wstring ItemText(const EraseItem& item);

}  // namespace sweepora

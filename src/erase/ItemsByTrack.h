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
    std::vector<EraseItem> items;  // empty when only counts are kept
    int64_t countedItems = 0, countedBytes = 0;  // of the items counted, not kept
    std::vector<std::pair<EraseItem, std::wstring>> failures;  // the item and why it stays
    std::wstring error;  // the error that ended the track; empty when it ended well
    TrackStatus status = TrackStatus::Completed;
    // The bytes of its items.
    int64_t Bytes() const;
    // Its items; the Recycle Bin's row counts as the items it holds, as the row says.
    int64_t ItemCount() const;
};

class ItemsByTrack : public EraseObserver {
public:
    // Counts keeps no item, only how many and their bytes: what a run's totals and summary need, in a
    // memory that does not grow with the items.
    enum class Keep { Items, Counts };
    explicit ItemsByTrack(Keep keep = Keep::Items) : keep_(keep) {}

    void TrackStarted(const TrackInfo& track) override;
    void ItemFound(const EraseItem& item) override;
    void ItemFailed(const EraseItem& item, const std::wstring& reason) override;
    void TrackFailed(const TrackInfo& track, const std::wstring& error) override;
    void TrackFinished(const TrackInfo& track, TrackStatus status) override;
    void TrackNotRun(const TrackInfo& track) override;

    // The tracks of the run in order: those it reached, then those a cancel left (status NotRun).
    const std::vector<TrackItems>& Tracks() const noexcept { return tracks_; }
    // The run's track of an id; nullptr when the run was not given it.
    const TrackItems* Find(int trackId) const;
    int64_t Bytes() const;
    // The items of every track, counted as TrackItems counts them.
    int64_t ItemCount() const;

private:
    TrackItems& Current();
    Keep keep_;
    std::vector<TrackItems> tracks_;
};

// How many items one report stands for: the Recycle Bin's row stands for the items it holds, as the row
// says; every other report for one.
int64_t ItemWeight(const EraseItem& item);

// The status as one word for the console program: "completed", "incomplete", "failed", "not-run".
const char* TrackStatusWord(TrackStatus status);

// An item as one line for the user: the path of a file or folder, a key, a key's value, an index file
// with its records, a cookie file with its cookies, the clipboard, a table of a database with its rows.
std::wstring ItemText(const EraseItem& item);

}  // namespace sweepora

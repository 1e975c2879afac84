#pragma once
// How far a run is, apart from any window: given the plan of the same tracks (what each would remove), it
// is fed the run's events and answers the share done by bytes, the items and bytes removed of the planned
// total, the item at hand, and the time left once it can be estimated. The display asks ShowDue before
// drawing, so that a run of many small items redraws a few times a second, not at every item.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "erase/ItemsByTrack.h"

namespace sweepora {

using RunClock = std::function<std::chrono::milliseconds()>;
// The system's steady clock.
std::chrono::milliseconds SteadyNow();

class RunProgress {
public:
    explicit RunProgress(const ItemsByTrack& plan, RunClock clock = SteadyNow);
    // One piece of work of so many items and bytes, under way at once (a removal of listed files): only
    // ItemFound follows.
    RunProgress(int64_t items, int64_t bytes, RunClock clock = SteadyNow);

    void TrackStarted(const TrackInfo& track);
    void ItemFound(const EraseItem& item);
    void TrackFinished(const TrackInfo& track);

    // From 0 to 1, by bytes of the plan; by items when the plan holds no bytes, by tracks when it holds no
    // items either. A track that removes more than planned counts no further than its plan until it ends;
    // an ended track counts as its whole plan. Never goes back.
    double Fraction() const;
    int64_t ItemsDone() const noexcept { return itemsDone_; }
    int64_t BytesDone() const noexcept { return bytesDone_; }
    int64_t ItemsTotal() const noexcept { return itemsTotal_; }
    int64_t BytesTotal() const noexcept { return bytesTotal_; }
    // The caption of the track at hand, and its last item as ItemText gives it (empty before its first).
    const std::wstring& CurrentTrack() const noexcept { return trackText_; }
    std::wstring CurrentItem() const { return hasItem_ ? sweepora::ItemText(item_) : std::wstring(); }
    // Nothing until two seconds have passed and a twentieth is done: before then an estimate misleads.
    std::optional<std::chrono::seconds> TimeLeft() const;
    std::chrono::milliseconds Elapsed() const { return clock_() - start_; }
    // True when the display should draw now: at the first call, after a track started or ended, and then
    // at most every kShowInterval.
    bool ShowDue();

    static constexpr std::chrono::milliseconds kShowInterval{100};

private:
    struct Planned {
        int64_t items = 0, bytes = 0;
    };
    enum class Unit { Bytes, Items, Tracks };
    // What the bar moves by for so much planned or done.
    int64_t Measure(const Planned& planned) const;
    void Advance();
    void ChooseUnit();

    RunClock clock_;
    std::chrono::milliseconds start_;
    std::optional<std::chrono::milliseconds> lastShown_;
    bool changed_ = true;
    std::unordered_map<int, Planned> plan_;
    int64_t itemsTotal_ = 0, bytesTotal_ = 0, measureTotal_ = 0;
    Unit unit_ = Unit::Tracks;
    int64_t itemsDone_ = 0, bytesDone_ = 0;
    int64_t measureEnded_ = 0;   // the whole plans of the ended tracks
    Planned current_;            // the plan of the track at hand
    Planned currentDone_;        // what the track at hand removed so far
    double fraction_ = 0;
    std::wstring trackText_;
    EraseItem item_;  // the last one; its text is made only when asked
    bool hasItem_ = false;
};

}  // namespace sweepora

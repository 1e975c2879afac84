#pragma once
// One erase, apart from any window: runs a list of tracks with given shred settings and reports to an
// observer. The main window's runs are one observer; a console or a test is another. The session alone
// sets what a run needs: the shredder's program-wide settings and the cancel request, the engine's wipe
// settings and mode, and the engine's log and item events, which it hands to the observer while it runs.
// A session that plans walks the same tracks and changes nothing; its observer hears the items an erase
// would remove.
#include <span>
#include <string>

#include "engine/EraseItem.h"
#include "erase/Tracks.h"
#include "shred/ShredSettings.h"

namespace sweepora {

// Incomplete: the track ran, but left a browser store as it was (the browser holds it, or changing it
// failed) or a file in use for the next start of Windows; IncompleteTrackStatus says why.
enum class TrackStatus { Completed, Incomplete, Failed };

class EraseObserver {
public:
    virtual ~EraseObserver() = default;
    // Before the first track: how many the run was given.
    virtual void RunStarted(int /*trackCount*/) {}
    virtual void TrackStarted(const TrackInfo& /*track*/) {}
    // Failed: the track's error follows and ends the run.
    virtual void TrackFinished(const TrackInfo& /*track*/, TrackStatus /*status*/) {}
    // Each line the engine writes during the run.
    virtual void LogLine(const std::wstring& /*line*/) {}
    // Each item removed (when planning: each item the erase would remove), and each one that stays, with
    // the reason.
    virtual void ItemFound(const EraseItem& /*item*/) {}
    virtual void ItemFailed(const EraseItem& /*item*/, const std::wstring& /*reason*/) {}
    // Between the start of a track and its work: the moment to let pending window messages through.
    virtual void Pump() {}
    // Asked after each track; true ends the run. By default the program-wide cancel request.
    virtual bool CancelWanted();
};

// Why the engine's last track is not complete: "Not completed: close " and the browsers that hold their
// stores, "Not completed: see the log" after an error, or how many files in use wait for the next start
// of Windows; empty when it is complete.
std::wstring IncompleteTrackStatus(const TDustvane& engine);

class EraseSession {
public:
    EraseSession(TrackTargets targets, ShredSettings shred, EraseMode mode = EraseMode::Do)
        : targets_(std::move(targets)), shred_(shred), mode_(mode) {}

    EraseMode Mode() const noexcept { return mode_; }

    // Clears the cancel request, hands the shred settings to the shredder and the engine (a plan leaves them
    // as they were) and the mode to the engine, then performs the tracks in the order given; an id the
    // catalogue does not have is passed over. An error of a track is reported as Failed and then ends the
    // run; the engine's mode, log and item events are handed back on every path.
    void Run(std::span<const int> trackIds, EraseObserver& observer);

private:
    TrackTargets targets_;
    ShredSettings shred_;
    EraseMode mode_;
};

}  // namespace sweepora

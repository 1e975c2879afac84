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
// failed, or a file in use waits for the next start of Windows); IncompleteTrackStatus says why. Failed: an
// error ended the track (TrackFailed says which). NotRun: the run was cancelled before the track's turn.
enum class TrackStatus { Completed, Incomplete, Failed, NotRun };

class EraseObserver {
public:
    virtual ~EraseObserver() = default;
    // Before the first track: how many the run was given.
    virtual void RunStarted(int /*trackCount*/) {}
    virtual void TrackStarted(const TrackInfo& /*track*/) {}
    // An error ended the track; TrackFinished with Failed follows, and the run goes on with the next track.
    virtual void TrackFailed(const TrackInfo& /*track*/, const std::wstring& /*error*/) {}
    virtual void TrackFinished(const TrackInfo& /*track*/, TrackStatus /*status*/) {}
    // After a cancel: each track of the run that did not get its turn, in order.
    virtual void TrackNotRun(const TrackInfo& /*track*/) {}
    // Each line the engine writes during the run.
    virtual void LogLine(const std::wstring& /*line*/) {}
    // Each item removed (when planning: each item the erase would remove), and each one that stays, with
    // the reason.
    virtual void ItemFound(const EraseItem& /*item*/) {}
    virtual void ItemFailed(const EraseItem& /*item*/, const std::wstring& /*reason*/) {}
    // Between the start of a track and its work, and while waiting for another erase: the moment to report
    // progress (a window that shows the run answers there).
    virtual void Pump() {}
    // Asked after each track and while waiting for another erase; true ends the run. By default the
    // program-wide cancel request.
    virtual bool CancelWanted();
    // Another erase of this user runs: true to wait for its end (Pump and CancelWanted are called while
    // waiting), false to give up the run.
    virtual bool WaitForOtherErase() { return true; }
};

// Why the engine's last track is not complete ("Not completed: N keys refused" for a rule whose keys a guard
// refused among them): "Not completed: close " and the browsers that hold their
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
    // catalogue does not have is passed over. An error of a track is reported (TrackFailed, then Failed)
    // and the run goes on with the next track; only a cancel ends it early, and the tracks it leaves are
    // reported as not run. The engine's mode, log and item events are handed back on every path.
    // An erase (not a plan) runs only while it holds the user's EraseLock: when another erase holds it,
    // the observer decides to wait or to give up. False when the run gave up or was cancelled while waiting
    // (no track ran); true otherwise.
    bool Run(std::span<const int> trackIds, EraseObserver& observer);

private:
    TrackTargets targets_;
    ShredSettings shred_;
    EraseMode mode_;
};

}  // namespace sweepora

#include "erase/EraseSession.h"

#include <optional>
#include <utility>

#include "engine/Dustvane.h"
#include "erase/EraseLock.h"
#include "support/Error.h"
#include "support/ProgramFlags.h"

namespace sweepora {

namespace {

// Passes the engine's log lines and items to the observer as well as to whoever listened before, sets
// the engine's mode, and gives all of it back at the end.
class EngineToObserver {
public:
    // The observer is captured by reference and must outlive this object. Each old handler is kept
    // twice: one copy in the wrapper, which calls it before the observer, and one in a member for
    // the destructor to put back.
    EngineToObserver(TDustvane* engine, EraseObserver& observer, EraseMode mode) : engine_(engine) {
        if (!engine_) return;
        previousLog_ = engine_->OnWriteLog;
        previousItem_ = engine_->OnItem;
        previousFailure_ = engine_->OnItemFailed;
        previousMode_ = engine_->Mode;
        engine_->OnWriteLog = [previous = previousLog_, &observer](TDustvane& sender, int64_t released,
                                                                   const std::wstring& line) {
            if (previous) previous(sender, released, line);
            observer.LogLine(line);
        };
        engine_->OnItem = [previous = previousItem_, &observer](const EraseItem& item) {
            if (previous) previous(item);
            observer.ItemFound(item);
        };
        engine_->OnItemFailed = [previous = previousFailure_, &observer](const EraseItem& item,
                                                                        const std::wstring& reason) {
            if (previous) previous(item, reason);
            observer.ItemFailed(item, reason);
        };
        engine_->Mode = mode;
        engine_->StartPlan();
    }
    // Overwriting the wrappers drops their reference to the observer, so the engine cannot call it
    // through them once the run is over, even when an exception ends it.
    ~EngineToObserver() {
        if (!engine_) return;
        engine_->OnWriteLog = std::move(previousLog_);
        engine_->OnItem = std::move(previousItem_);
        engine_->OnItemFailed = std::move(previousFailure_);
        engine_->Mode = previousMode_;
        engine_->StartPlan();
    }
    // A copy that ended first would detach the observer while the original was still in use.
    EngineToObserver(const EngineToObserver&) = delete;
    EngineToObserver& operator=(const EngineToObserver&) = delete;

private:
    // Not owned; with null, constructor and destructor both do nothing.
    TDustvane* engine_;
    TDustvane::TWriteLogEvent previousLog_;
    std::function<void(const EraseItem&)> previousItem_;
    std::function<void(const EraseItem&, const std::wstring&)> previousFailure_;
    EraseMode previousMode_ = EraseMode::Do;
};

}  // namespace

bool EraseObserver::CancelWanted() { return CancelRequested; }

std::wstring IncompleteTrackStatus(const TDustvane& engine) {
    if (engine.BrowsersToClose.empty()) {
        if (engine.StoreFailed) return L"Not completed: see the log";
        if (engine.KeysRefused == 1) return L"Not completed: 1 key refused";
        if (engine.KeysRefused > 1) return L"Not completed: " + std::to_wstring(engine.KeysRefused) + L" keys refused";
        if (engine.FilesLeftForRestart == 1) return L"Not completed: 1 file in use goes at restart";
        if (engine.FilesLeftForRestart > 1)
            return L"Not completed: " + std::to_wstring(engine.FilesLeftForRestart) + L" files in use go at restart";
        return L"";
    }
    std::wstring status = L"Not completed: close ";
    for (size_t at = 0; at < engine.BrowsersToClose.size(); ++at)
        status += (at ? L", " : L"") + engine.BrowsersToClose[at];
    return status;
}

namespace {

// Waits for the erase lock as the observer wants; false when the run is not to go on.
bool TakeEraseLock(EraseLock& lock, EraseObserver& observer) {
    if (lock.Take(0)) return true;
    if (!observer.WaitForOtherErase()) return false;
    // Pump comes before the cancel check, so a cancel raised while pumping ends the wait at once.
    while (!lock.Take(100)) {
        observer.Pump();
        if (observer.CancelWanted()) return false;
    }
    return true;
}

void ReportNotRun(std::span<const int> trackIds, EraseObserver& observer) {
    for (int id : trackIds)
        if (const TrackInfo* track = FindTrack(id)) observer.TrackNotRun(*track);
}

}  // namespace

bool EraseSession::Run(std::span<const int> trackIds, EraseObserver& observer) {
    // Cleared before the wait for the lock, so that a cancel made during the wait still counts.
    CancelRequested = false;
    std::optional<EraseLock> lock;
    if (mode_ == EraseMode::Do) {
        lock.emplace();
        if (!TakeEraseLock(*lock, observer)) {
            ReportNotRun(trackIds, observer);
            return false;
        }
    }
    TDustvane* engine = targets_.engine;
    if (mode_ == EraseMode::Do) {
        // Must come before the engine's wipe fields are set, as those are copied from the
        // program-wide values.
        ApplyShredSettings(shred_);
        if (engine) {
            engine->WipeMode = static_cast<uint8_t>(ShredMethod);
            engine->WipePasses = ShredPasses;
        }
    }
    // Declared after the lock and so destroyed before it: the engine has its old events and mode
    // back before the lock object goes.
    EngineToObserver events(engine, observer, mode_);

    observer.RunStarted(static_cast<int>(trackIds.size()));
    for (size_t at = 0; at < trackIds.size(); ++at) {
        const TrackInfo* track = FindTrack(trackIds[at]);
        if (!track) continue;
        observer.TrackStarted(*track);
        observer.Pump();
        // Without this, a browser reported by an earlier track could make this one look
        // incomplete.
        if (engine) engine->ClearStoreReport();
        std::wstring error;
        try {
            PerformTrack(track->id, targets_);
        } catch (const std::exception& failure) {
            error = ErrorText(failure);
        } catch (...) {
            error = L"The track ended with an unknown error.";
        }
        if (!error.empty()) {
            observer.TrackFailed(*track, error);
            observer.TrackFinished(*track, TrackStatus::Failed);
        } else {
            const bool incomplete = engine && !IncompleteTrackStatus(*engine).empty();
            observer.TrackFinished(*track, incomplete ? TrackStatus::Incomplete : TrackStatus::Completed);
        }
        if (observer.CancelWanted()) {
            // With five ids and a cancel after the second, at is 1 and the last three are
            // reported. After the last id the subspan is empty, which is valid.
            ReportNotRun(trackIds.subspan(at + 1), observer);
            break;
        }
    }
    return true;
}

}  // namespace sweepora

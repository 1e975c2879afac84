#include "erase/EraseSession.h"

#include <utility>

#include "engine/Dustvane.h"
#include "support/ProgramFlags.h"

namespace sweepora {

namespace {

// Passes the engine's log lines to the observer as well as to whoever listened before, and gives the
// log back to that listener at the end.
class LogToObserver {
public:
    LogToObserver(TDustvane* engine, EraseObserver& observer) : engine_(engine) {
        if (!engine_) return;
        previous_ = engine_->OnWriteLog;
        engine_->OnWriteLog = [previous = previous_, &observer](TDustvane& sender, int64_t released,
                                                                const std::wstring& line) {
            if (previous) previous(sender, released, line);
            observer.LogLine(line);
        };
    }
    ~LogToObserver() {
        if (engine_) engine_->OnWriteLog = std::move(previous_);
    }
    LogToObserver(const LogToObserver&) = delete;
    LogToObserver& operator=(const LogToObserver&) = delete;

private:
    TDustvane* engine_;
    TDustvane::TWriteLogEvent previous_;
};

}  // namespace

bool EraseObserver::CancelWanted() { return CancelRequested; }

std::wstring IncompleteTrackStatus(const TDustvane& engine) {
    if (engine.BrowsersToClose.empty()) return engine.StoreFailed ? L"Not completed: see the log" : L"";
    std::wstring status = L"Not completed: close ";
    for (size_t at = 0; at < engine.BrowsersToClose.size(); ++at)
        status += (at ? L", " : L"") + engine.BrowsersToClose[at];
    return status;
}

void EraseSession::Run(std::span<const int> trackIds, EraseObserver& observer) {
    CancelRequested = false;
    ApplyShredSettings(shred_);
    TDustvane* engine = targets_.engine;
    if (engine) {
        engine->WipeMode = static_cast<uint8_t>(ShredMethod);
        engine->WipePasses = ShredPasses;
    }
    LogToObserver log(engine, observer);

    observer.RunStarted(static_cast<int>(trackIds.size()));
    for (int id : trackIds) {
        const TrackInfo* track = FindTrack(id);
        if (!track) continue;
        observer.TrackStarted(*track);
        observer.Pump();
        if (engine) engine->ClearStoreReport();
        try {
            PerformTrack(id, targets_);
        } catch (...) {
            observer.TrackFinished(*track, TrackStatus::Failed);
            throw;
        }
        const bool incomplete = engine && !IncompleteTrackStatus(*engine).empty();
        observer.TrackFinished(*track, incomplete ? TrackStatus::Incomplete : TrackStatus::Completed);
        if (observer.CancelWanted()) break;
    }
}

}  // namespace sweepora

#pragma once
// The log of one run: the engine's lines (and the run's own) as a UTF-8 text file under the user's local
// application data, "Sweepora\Logs", one file per run named by the local time it started
// ("run-2026-12-15-130507-001-erase.log": sortable, and numbered within the second so that two runs of
// the same second get two files). Opening a log keeps the newest kKeptRuns files of that pattern and
// deletes older ones; nothing else in the folder is touched.
#include <string>
#include <string_view>

#include "erase/EraseSession.h"
#include "support/Handles.h"

namespace sweepora {

class RunLog {
public:
    static constexpr int kKeptRuns = 20;

    // Starts the log of a run of kind (lower-case letters: "erase", "clear"), heading it with the kind and
    // the start time. Raises an AppError when the folder or the file cannot be made.
    explicit RunLog(std::wstring_view kind);
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // One line, written through at once (a run that ends abruptly keeps what it logged).
    void Write(const std::wstring& line);
    const std::wstring& Path() const noexcept { return path_; }

    // The folder of the logs.
    static std::wstring Folder();

private:
    UniqueFile file_;
    std::wstring path_;
};

// An observer that keeps a run's log while another one shows the run: every call goes on to display, and
// the log gets a line per track and the engine's lines.
class RunLogObserver : public EraseObserver {
public:
    RunLogObserver(EraseObserver& display, RunLog& log) : display_(display), log_(log) {}
    void RunStarted(int trackCount) override { display_.RunStarted(trackCount); }
    void TrackStarted(const TrackInfo& track) override;
    void TrackFinished(const TrackInfo& track, TrackStatus status) override;
    void LogLine(const std::wstring& line) override;
    void ItemFound(const EraseItem& item) override { display_.ItemFound(item); }
    void ItemFailed(const EraseItem& item, const std::wstring& reason) override { display_.ItemFailed(item, reason); }
    void Pump() override { display_.Pump(); }
    bool CancelWanted() override { return display_.CancelWanted(); }

private:
    EraseObserver& display_;
    RunLog& log_;
};

}  // namespace sweepora

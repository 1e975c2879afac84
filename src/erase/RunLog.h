#pragma once
// The log of one run: the engine's lines (and the run's own) as a UTF-8 text file under the user's local
// application data, "Sweepora\Logs", one file per run named by the local time it started
// ("run-2026-12-15-130507-001-erase.log", numbered within the second so that two runs of the same second
// get two files). Opening a log keeps it and the newest kKeptRuns - 1 others of that pattern, newest by
// the files' own times (a time later than now counts as the oldest), and deletes older ones; nothing else
// in the folder is touched.
#include <string>
#include <string_view>
#include <vector>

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

    // One line, written through at once (a run that ends abruptly keeps what it logged). A line break in
    // it (a registry value's name may hold one) is written as a blank, so that every line is one line.
    void Write(const std::wstring& line);
    const std::wstring& Path() const noexcept { return path_; }

    // The folder of the logs.
    static std::wstring Folder();
    // The names of the run logs in folder, oldest first by the files' own times (a time later than now
    // counts as the oldest); other files are not among them.
    static std::vector<std::wstring> Names(const std::wstring& folder);

private:
    UniqueFile file_;
    std::wstring path_;
};

// An observer that keeps a run's log while another one shows the run: every call goes on to display, and
// the log gets a line per track, the engine's lines, a line for each item that stays and each track that
// failed or did not run, and at the end (Finish) the run's summary.
class RunLogObserver : public EraseObserver {
public:
    RunLogObserver(EraseObserver& display, RunLog& log);
    void RunStarted(int trackCount) override { display_.RunStarted(trackCount); }
    void TrackStarted(const TrackInfo& track) override;
    void TrackFailed(const TrackInfo& track, const std::wstring& error) override;
    void TrackFinished(const TrackInfo& track, TrackStatus status) override;
    void TrackNotRun(const TrackInfo& track) override;
    void LogLine(const std::wstring& line) override;
    void ItemFound(const EraseItem& item) override;
    void ItemFailed(const EraseItem& item, const std::wstring& reason) override;
    void Pump() override { display_.Pump(); }
    bool CancelWanted() override { return display_.CancelWanted(); }
    bool WaitForOtherErase() override { return display_.WaitForOtherErase(); }

    // The closing line: "Completed." or "Canceled.", what was removed, what stayed, the tracks that
    // failed or did not run, and how long the run took.
    void Finish(bool canceled);

private:
    EraseObserver& display_;
    RunLog& log_;
    ULONGLONG started_;
    int64_t removed_ = 0, bytes_ = 0, stayed_ = 0, failedTracks_ = 0, notRunTracks_ = 0;
};

}  // namespace sweepora

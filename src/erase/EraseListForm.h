#pragma once
// The erase list window: the list JLV of the tracks to erase with their statuses and pictures, the
// progress bar of a run, the buttons that start and cancel a run (one shows at a time), the buttons that
// analyse and preview what a run would remove, the link to the history of the runs, and after a run the
// link to its log.
#include <functional>
#include <string>

#include "erase/RunPanels.h"
#include "support/Handles.h"
#include "ui/Buttons.h"
#include "ui/PageHeader.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/ProgressBar.h"
#include "ui/Window.h"

namespace sweepora {

inline constexpr wchar_t kStatusWaiting[] = L"Waiting";
inline constexpr wchar_t kStatusRunning[] = L"Running...";
inline constexpr wchar_t kStatusCompleted[] = L"Completed.";
// A track whose error ended it: this, then the error. A track a cancel left.
inline constexpr wchar_t kStatusFailed[] = L"Failed: ";
inline constexpr wchar_t kStatusNotRun[] = L"Not run: canceled";

class TfrmStart : public ui::Window {
public:
    TfrmStart();

    enum Image { kWaitingImage = 0, kRunningImage = 1, kCompletedImage = 2 };

    ui::ImageList ImageList1{24, 24};  // the item pictures, drawn for the window's DPI
    ui::ListView JLV;
    ui::ProgressBar ProgressBar1;
    ui::PageHeader header;
    ui::Button btnStart;   // "START ERASING WITHOUT RECOVERY"
    ui::Button btnCancel;  // "CANCEL ERASING", hidden when idle
    ui::Button btnAnalyse;  // "Analyse", beside the start button; hidden during a run
    ui::Button btnPreview;  // "Preview", beside it; hidden during a run
    ui::LinkLabel lnkHistory;  // "History": the last runs, each with its log
    ui::LinkLabel lnkOpenLog;  // "Open log": the last run's log; shown once a run has kept one
    RunFollowPanel follow;      // the track and item at hand and how far the run is; shown during a run
    RunSummaryPanel summary;    // the last run's summary under the list; hidden until a run ends
    // "Close browsers and erase again": shown after a run that left stores an open browser holds.
    ui::LinkLabel lnkCloseBrowsers;

    // The main window's RunEraseList, run by btnStartClick; set by the main window.
    std::function<void()> RunEraseList;
    // Shows what erasing the list would remove, changing nothing; run by btnPreviewClick.
    std::function<void()> PreviewEraseList;
    // Shows on each row what erasing the list would remove, changing nothing; run by btnAnalyseClick.
    std::function<void()> AnalyseEraseList;
    // Asks the browsers that held the last run's stores to close, then erases the list again.
    std::function<void()> CloseBrowsersAndErase;

    void btnStartClick();
    void btnCancelClick();
    void btnPreviewClick();
    void btnAnalyseClick();
    // Shows the runs kept in the log folder, newest first.
    void lnkHistoryClick() const;
    void lnkOpenLogClick() const;

    // The log of the run that has just ended, offered through lnkOpenLog.
    void SetRunLog(const std::wstring& path);
    const std::wstring& RunLogPath() const noexcept { return runLog_; }
    // Shows the follow panel in place of the summary (a run starts), or the summary of the run that ended.
    void ShowFollow();
    void ShowSummary(RunSummary result);
    void HideSummary();
    void HideFollow();
    bool SummaryShown() const noexcept { return summaryShown_; }
    bool FollowShown() const noexcept { return followShown_; }
    // Whether lnkCloseBrowsers shows.
    void OfferClosingBrowsers(bool offer);

    // Appends an item for a checked box: its caption, "Waiting", the waiting picture, the box as data.
    void AddTrack(ui::CheckBox& box);
    ui::CheckBox* BoxOf(int item) const { return JLV.DataAs<ui::CheckBox>(item); }
    // The item that refers to box; -1 when the list holds none.
    int ItemOf(const ui::CheckBox* box) const;
    // The item of a track (its box's tag); -1 when the list holds none.
    int ItemOfTrack(int trackId) const;
    // Every item's picture back to waiting; the statuses stay.
    void ResetImages() const;
    // Every item's picture and status back to waiting.
    void ResetStatuses() const;

protected:
    void Resized(ui::SizeChange change) override;
    void DpiChanged() override;

private:
    void LayOut() const;
    std::wstring runLog_;
    bool followShown_ = false, summaryShown_ = false;
    bool offerClosing_ = false;
};

}  // namespace sweepora

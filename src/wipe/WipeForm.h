#pragma once
// The "Wipe Free Space" window, embedded in the main window's client panel: the fixed and removable drives
// to wipe, the passes, the change journal's clearing (for an administrator), Start and Stop, the progress,
// and the note for flash drives. The wipe itself runs
// on a worker thread of this window in FreeSpaceWipe; the window shows what it reports.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erase/RunPanels.h"
#include "support/Handles.h"
#include "ui/Buttons.h"
#include "ui/PageHeader.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/UiThreadCalls.h"
#include "ui/Window.h"
#include "wipe/ChangeJournal.h"
#include "wipe/FreeSpaceWipe.h"
#include "wipe/WipeDrives.h"

namespace sweepora {

class TfrmWipe : public ui::Window {
public:
    TfrmWipe();
    // Stops a running wipe and waits for it (within a second); nothing of it is left.
    ~TfrmWipe() override;

    static constexpr int kDriveSlots = 26;

    // Bound by the program: the Options' passes (offered when the window is shown), and the start of a
    // run's log, which answers the writer of its lines.
    std::function<int()> OptionsPasses;
    std::function<std::function<void(const std::wstring&)>()> StartRunLog;
    // The drives offered; tests give drives of their own.
    std::function<std::vector<WipeableDrive>()> ListDrives = WipeableDrives;
    // What the storage beneath a drive answers; tests stand in where the system cannot answer.
    std::function<StorageFacts(const std::wstring& root)> QueryStorage = QueryStorageFacts;
    // Whether the program may clear a change journal, asked when the window is first shown, and the
    // clearing itself: tests stand in, since the system's journal exists only on Windows.
    std::function<bool()> IsAdministrator = RunningAsAdministrator;
    std::function<std::wstring(const std::wstring& root)> ClearJournal = [](const std::wstring& root) {
        return ClearChangeJournal(root);
    };

    ui::PageHeader header;
    ui::Label labIntro;
    ui::GroupBox grpDrives;  // " Drives "
    std::array<ui::CheckBox, kDriveSlots> DriveBoxes;  // "C:\  System"
    int DriveCount() const noexcept { return static_cast<int>(drives_.size()); }
    const WipeableDrive& DriveAt(int slot) const { return drives_[slot].drive; }
    ui::Label labPasses;  // "Passes:"
    ui::ComboBox cbPasses;  // 1..5
    ui::Label labJournal;  // what the change journal keeps
    ui::CheckBox chkJournal;  // "Also clear the file system's change journal", off; disabled without the rights
    ui::Label labSolidState;  // shown while a checked drive is a flash drive
    ui::ProgressBar ProgressBar1;
    ui::Label labStatus;
    RunSummaryPanel summary;  // the last wipe's summary, in place of the notes until the drives or passes change
    ui::Button btnStart;
    ui::Button btnStop;

    void BuildDriveBoxes();
    void DriveBoxClick();
    void btnStartClick();
    void btnStopClick();
    bool Running() const noexcept { return static_cast<bool>(thread_); }
    // Waits (running the worker's calls meanwhile) until a running wipe has ended.
    void WaitFor();
    // The results of the last run, in drive order.
    const std::vector<WipeResult>& Results() const noexcept { return results_; }

    // The confirmation's text for these drives and passes.
    std::wstring ConfirmationText(const std::vector<int>& slots, int passes) const;

    // Shows the last wipe's summary in place of the notes, or the notes again.
    void ShowSummary(bool shown);

protected:
    void FormShow() override;
    // The texts and the progress take the window's width; the buttons keep to its bottom right.
    void Resized(ui::SizeChange change) override;
    std::optional<SIZE> MinimumSize() const override;

private:
    int UnusedDriveRowsHeight() const;
    struct Drive {
        WipeableDrive drive;
        bool ssd = false;
    };
    std::vector<int> CheckedSlots() const;
    void SetRunning(bool running);
    void Execute(std::vector<std::wstring> roots, int passes, std::function<void(const std::wstring&)> log);
    void ShowProgress(const WipeProgress& progress);
    void Finished();

    std::vector<Drive> drives_;
    bool shownOnce_ = false;
    bool administrator_ = false;
    std::vector<WipeResult> results_;
    std::unique_ptr<FreeSpaceWipe> wipe_;
    std::unique_ptr<ui::UiThreadCalls> calls_;
    UniqueKernelHandle thread_;
};

}  // namespace sweepora

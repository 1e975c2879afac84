#pragma once
// The junk remover window, embedded in the main window's client panel. Page "Default": the fixed drives to
// scan, the cleaning action and the junk filters; page "ScanPage": the scan's result list, its totals and
// the removal of the checked files. The filters, the scan and the removal live in their own units; this
// window shows them and forwards the user's commands.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erase/RunPanels.h"
#include "junk/JunkFilters.h"
#include "junk/JunkRemoval.h"
#include "junk/Junker.h"
#include "support/SystemInfo.h"
#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/PageHeader.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"
#include "ui/Window.h"

namespace sweepora {

// The record of one result row.
struct TFileDat {
    std::wstring Path;
    uint64_t Size = 0;
    FILETIME Modified{};  // local time
    std::wstring Root;    // the scan root it was found below
};

class TfrmJunk : public ui::Window {
public:
    TfrmJunk();
    // Stops a scan that still runs and waits for it.
    ~TfrmJunk() override;

    static constexpr int kDriveSlots = 30;
    static constexpr int kDefaultPage = 0, kScanPage = 1;

    // Bound by the program: the main window's JunkScanRunning, and the Options' shred settings.
    std::function<void(bool running)> SetJunkScanRunning;
    std::function<void()> CopyShredSettings;

    struct FixedDrive {
        std::wstring root;   // "C:\"
        std::wstring label;  // the volume label, blanks trimmed
    };
    // The fixed drives of the machine, from tt; tests give drives of their own.
    std::function<std::vector<FixedDrive>()> ListFixedDrives;

    // Notebook1: two pages, one shown at a time.
    ui::PageHeader header;
    ui::Panel Default;
    ui::Panel ScanPage;
    int PageIndex() const noexcept { return page_; }
    void SetPageIndex(int page);

    // Page "Default".
    ui::GroupBox grpDrives;  // " Drive(s) to Scan "
    ui::ScrollBox ScrollBox1;  // inside it: the drive boxes, scrolled when they are more than it shows
    std::array<ui::Label, kDriveSlots> DriveLabels;   // the drive's root
    std::array<ui::CheckBox, kDriveSlots> DriveBoxes;  // its volume label
    int DriveCount() const noexcept { return driveCount_; }
    ui::Label labSkipped;     // names the folders the scan leaves alone
    ui::GroupBox grpActions;  // " Cleaning Actions "
    ui::RadioButton rad1;     // "Delete"
    ui::RadioButton rad2;     // "Delete files beyond recovery"
    ui::RadioButton rad3;     // "Move to Recycle Bin"
    ui::RadioButton rad4;     // "Move Files to"
    ui::Edit JDE;             // its folder; enabled only with rad4
    ui::Button btnBrowse;     // "..."
    ui::GroupBox grpFilters;  // " Junk Filters "
    ui::ListView LV;
    ui::Button btnAdd;     // "  Add  "
    ui::Button btnRemove;  // "Remove"
    ui::Button btnDefault;
    ui::Button BitBtn4;  // " Next  "

    // Page "ScanPage".
    ui::ListView FV;
    ui::Label labFilesCaption, labFiles, labSizeCaption, LabSize;
    ui::ProgressBar ProgressBar1;
    RunFollowPanel follow;    // the file at hand and how far a deletion is, in place of the totals meanwhile
    RunSummaryPanel summary;  // the last removal's summary, under the list; hidden by the next scan
    ui::Button btnBack;
    ui::Button btnStart;  // "Scan"
    ui::Button btnStop;   // "Stop", where "Scan" is
    ui::Button btnRemSelected;

    TtvAPIThing tt;

    int64_t FoundCount = 0;
    int64_t FoundBytes = 0;
    bool StopRequested = false;
    int SortColumn = 0;  // shared by both lists
    bool Scanning() const noexcept { return junker_ && junker_->Running(); }
    bool RemovalRunning() const noexcept { return removing_; }

    // Filters.
    bool LoadFilters();
    void LoadDefaultFilters();
    void SaveFilters();
    void btnAddClick();
    void btnRemoveClick();
    void btnDefaultClick();
    void LVColumnClick(int column);
    // The stored form of the rows, in list order.
    std::vector<TJunk> Filters() const;

    // Drives, pages, scan.
    void BuildDriveBoxes();
    void BitBtn4Click();
    void btnBackClick();
    void Notebook1PageChanged();
    void btnStartClick();
    void btnStopClick();
    TJunker::Request CollectDrives() const;
    void JvSearchFilesFindFile(const TJunkFile& file);
    void ScanFinished();
    void FVColumnClick(int column);
    void FVDeletion();

    // Removal.
    TJunkAction SelectedAction() const;
    void RadioClick();
    void btnBrowseClick();
    void btnRemSelectedClick();
    // Shows the summary of the last removal under the list, or hides it and gives the list its room back.
    void ShowRemovalSummary(bool shown);
    void ShowTotalsRow(bool shown) const;  // the files and size labels, where the follow panel shows

protected:
    void FormShow() override;
    void Resized(ui::SizeChange change) override;
    std::optional<SIZE> MinimumSize() const override;

private:
    void LayOutDefaultPage();
    void LayOutScanPage();
    // Places the pages' controls for the window's size: the lists grow with it, the buttons keep to its
    // bottom right.
    void LayOut() const;
    void AddFilterRow(const TJunk& filter) const;
    void ShowTotals() const;
    void SetRemovalRunning(bool running);
    void RemoveRows(TJunkAction action, const std::wstring& folder, bool withProgress);

    int page_ = kDefaultPage;
    int driveCount_ = 0;
    bool shownOnce_ = false;
    bool removing_ = false;
    std::unique_ptr<TJunker> junker_;
};

}  // namespace sweepora

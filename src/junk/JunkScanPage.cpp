// The junk window's scan page: the scan's start, hand-over and finish, the result list, and the removal.
#include <shlobj.h>

#include "junk/JunkForm.h"

#include "erase/RunProgress.h"
#include "junk/JunkSummary.h"
#include "support/ProgramFlags.h"
#include "support/TextCase.h"
#include "ui/Dialogs.h"
#include "ui/ProcessMessages.h"
#include "ui/UiThreadCalls.h"

namespace sweepora {

namespace {

constexpr int kProgressEvery = 30;  // rows
constexpr int kBarRange = 1000;

// Compares instead of subtracting: the difference of two unsigned 64-bit sizes wraps (1 - 2
// becomes a huge positive number) and does not fit an int.
int CompareNumbers(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

void TfrmJunk::LayOutScanPage() {
    HWND page = ScanPage.Handle();
    FV.Create(page, 8, 8, 502, 326, {{L"File Name", 260}, {L"Size", 90, true}, {L"Modified", 100, true}},
              ui::ListView::CheckBoxes);
    FV.SetAccessibleName(L"Files found");
    FV.ShowCaptionsAsPaths();
    FV.OnColumnClick = [this](int column) { FVColumnClick(column); };
    FV.OnDeletion = [this](int, void* data) {
        delete static_cast<TFileDat*>(data);
        FVDeletion();
    };
    labFilesCaption.Create(page, L"Files:", 8, 342);
    labFiles.Create(page, L"0", 52, 342, 120, 18);
    labSizeCaption.Create(page, L"Size:", 180, 342);
    LabSize.Create(page, L"0", 224, 342, 160, 18);
    ProgressBar1.Create(page, 8, 368, 502, 18);
    ProgressBar1.SetVisible(false);
    follow.Create(page);
    follow.SetBounds(8, 334, 502, RunFollowPanel::kHeight - 2);
    follow.Hide();
    summary.Create(page);
    summary.Hide();
    btnBack.Create(page, L"Back", 8, 406, 90, 26);
    btnBack.OnClick = [this] { btnBackClick(); };
    btnRemSelected.Create(page, L"Remove Selected Files", 224, 406, 190, 26);
    btnRemSelected.OnClick = [this] { btnRemSelectedClick(); };
    btnStart.Create(page, L"Scan", 420, 406, 90, 26, true);
    btnStart.OnClick = [this] { btnStartClick(); };
    btnStop.Create(page, L"Stop", 420, 406, 90, 26);
    btnStop.OnClick = [this] { btnStopClick(); };
    btnStop.SetVisible(false);
}

void TfrmJunk::btnStartClick() {
    if (Scanning() || removing_) return;
    ShowRemovalSummary(false);
    FV.Clear();
    FoundCount = 0;
    FoundBytes = 0;
    labFiles.SetText(L"0");
    LabSize.SetText(L"0");
    if (SetJunkScanRunning) SetJunkScanRunning(true);
    StopRequested = false;
    ProgressBar1.SetVisible(false);

    junker_.reset();  // the previous worker has ended with its finish step
    junker_ = std::make_unique<TJunker>(std::make_unique<ui::UiThreadCalls>());
    junker_->CollectDrives = [this] { return CollectDrives(); };
    junker_->OnFound = [this](const std::vector<TJunkFile>& batch) {
        FV.BeginUpdate();
        for (const TJunkFile& file : batch) JvSearchFilesFindFile(file);
        FV.EndUpdate();
        ShowTotals();
    };
    junker_->ScanFinished = [this](std::exception_ptr error) {
        ScanFinished();
        if (error) std::rethrow_exception(error);  // to the general error report
    };
    btnStart.SetVisible(false);
    btnStop.SetVisible(true);
    btnBack.SetEnabled(false);
    btnRemSelected.SetEnabled(false);
    try {
        junker_->Start();
    } catch (...) {
        ScanFinished();
        throw;
    }
}

// Only asks for the end. Files already found are still listed and the buttons change back when the
// worker's finish step runs.
void TfrmJunk::btnStopClick() {
    StopRequested = true;
    if (junker_) junker_->Stop();
}

void TfrmJunk::JvSearchFilesFindFile(const TJunkFile& file) {
    ++FoundCount;
    auto record = std::make_unique<TFileDat>();
    record->Path = file.Path;
    record->Size = file.Size;
    record->Root = file.Root;
    FileTimeToLocalFileTime(&file.LastWriteTime, &record->Modified);
    FoundBytes += static_cast<int64_t>(file.Size);
    // Both texts are made while the unique_ptr still owns the record, so an exception here frees
    // it; after release() the row is responsible.
    std::wstring size = ByteSizeText(file.Size), date = ShortDateText(record->Modified);
    int row = FV.AddItem(file.Path, -1, record.release());
    FV.SetChecked(row, true);
    FV.SetItemText(row, 1, size);
    FV.SetItemText(row, 2, date);
}

void TfrmJunk::ShowTotals() const {
    labFiles.SetText(std::to_wstring(FoundCount));
    LabSize.SetText(ByteSizeText(static_cast<uint64_t>(FoundBytes)));
}

// Serves both the worker's finish step and a failed start, so it must not rely on a scan having
// run. The remove button is set from the row count here because FVDeletion leaves it alone during
// a scan.
void TfrmJunk::ScanFinished() {
    ProgressBar1.SetVisible(false);
    btnStop.SetVisible(false);
    btnStart.SetVisible(true);
    btnBack.SetEnabled(true);
    btnRemSelected.SetEnabled(FV.Count() > 0);
    if (SetJunkScanRunning) SetJunkScanRunning(false);
}

void TfrmJunk::FVColumnClick(int column) {
    // The removal walks the rows by their places: they stay where they are until it ends.
    if (removing_) return;
    SortColumn = column;
    // A column with marker 0 gets 1, the next click turns 1 into -1, and the one after gives 1
    // again. The loop below clears the other columns, so coming back to a column starts ascending.
    int marker = FV.SortMarker(column) == 1 ? -1 : 1;  // none, then ascending, descending, ascending...
    for (int other = 0; other < 3; ++other) FV.SetSortMarker(other, other == column ? marker : 0);
    // Sorts by the records, not by the shown texts, so sizes compare as numbers and dates as
    // times. Multiplying by the marker reverses the order: -1 * -1 gives 1.
    FV.Sort([column, marker](void* a, void* b) {
        auto& x = *static_cast<TFileDat*>(a);
        auto& y = *static_cast<TFileDat*>(b);
        int order = column == 0   ? CompareTextIgnoringCase(x.Path, y.Path)
                    : column == 1 ? CompareNumbers(x.Size, y.Size)
                                  : CompareFileTime(&x.Modified, &y.Modified);
        return order * marker;
    });
}

void TfrmJunk::FVDeletion() {
    // The row is still counted while it is being deleted.
    if (!removing_ && !Scanning()) btnRemSelected.SetEnabled(FV.Count() > 1);
}

// Removal

TJunkAction TfrmJunk::SelectedAction() const {
    if (rad2.Checked()) return TJunkAction::DeleteForGood;
    if (rad3.Checked()) return TJunkAction::Recycle;
    if (rad4.Checked()) return TJunkAction::MoveTo;
    // Also the answer when none of the three buttons above is checked.
    return TJunkAction::Delete;
}

void TfrmJunk::RadioClick() {
    JDE.SetEnabled(rad4.Checked());
    btnBrowse.SetEnabled(rad4.Checked());
}

void TfrmJunk::btnBrowseClick() {
    BROWSEINFOW browse{};
    browse.hwndOwner = Handle();
    browse.lpszTitle = L"Move Files to";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The caller owns the returned item list and must free it with CoTaskMemFree. Cancelling
    // returns null and leaves the folder text as it was.
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen) return;
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, path)) JDE.SetText(path);
    CoTaskMemFree(chosen);
}

void TfrmJunk::SetRemovalRunning(bool running) {
    // Besides the buttons, this flag is what btnStartClick, FVColumnClick and btnRemSelectedClick
    // test, which matters because RemoveRows lets messages through.
    removing_ = running;
    btnStart.SetEnabled(!running);
    btnBack.SetEnabled(!running);
    btnRemSelected.SetEnabled(!running && FV.Count() > 0);
}

void TfrmJunk::btnRemSelectedClick() {
    if (removing_ || Scanning()) return;
    if (ui::ShowMessage(L"Are you sure to delete junk files?", ui::MessageIcon::Confirmation,
                        ui::MessageButtons::YesCancel) != ui::MessageAnswer::Yes)
        return;
    ProgressBar1.SetPosition(0);
    ProgressBar1.SetMax(kBarRange);
    TJunkAction action = SelectedAction();
    std::wstring folder;
    if (action == TJunkAction::MoveTo) {
        folder = JDE.Text();
        if (!IsMoveTarget(folder)) {
            ui::ShowMessage(L"This folder does not exist.", ui::MessageIcon::Error);
            return;
        }
    }
    bool deleting = action == TJunkAction::Delete || action == TJunkAction::DeleteForGood;
    if (deleting) {
        ProgressBar1.SetVisible(true);
        if (CopyShredSettings) CopyShredSettings();
        CancelRequested = false;  // this window has no cancel command
    }
    struct Restore {
        TfrmJunk& form;
        bool deleting;
        ~Restore() {
            if (deleting) {
                form.follow.Hide();
                form.ShowTotalsRow(true);
                form.ProgressBar1.SetVisible(false);
                form.labFiles.SetText(L"");
                form.LabSize.SetText(L"");
            }
            form.SetRemovalRunning(false);
        }
    } restore{*this, deleting};
    SetRemovalRunning(true);
    RemoveRows(action, folder, deleting);
}

void TfrmJunk::RemoveRows(TJunkAction action, const std::wstring& folder, bool withProgress) {
    int64_t files = 0, bytes = 0;
    for (int row = 0; row < FV.Count(); ++row)
        if (FV.Checked(row)) {
            ++files;
            bytes += static_cast<int64_t>(FV.DataAs<TFileDat>(row)->Size);
        }
    RunProgress progress(files, bytes);
    std::vector<JunkOutcome> outcomes;
    if (withProgress) {
        ShowTotalsRow(false);
        follow.SetProgress(progress);
        follow.Show();
    }
    // Last to first: taking a row out never moves a row still to be handled.
    int counter = 0;
    for (int row = FV.Count() - 1; row >= 0; --row) {
        const TFileDat& file = *FV.DataAs<TFileDat>(row);
        if (FV.Checked(row)) {
            JunkOutcome outcome{file.Path, file.Root, file.Size, {}};
            const bool taken = RemoveJunkFile(file.Path, action, folder, file.Root, &outcome.stayReason);
            progress.ItemFound(MakeEraseItem(EraseItemKind::File, file.Path, {}, static_cast<int64_t>(file.Size)));
            outcomes.push_back(std::move(outcome));
            if (taken) FV.DeleteItem(row);
        }
        if (withProgress && ++counter == kProgressEvery) {
            ProgressBar1.SetPosition(static_cast<int>(progress.Fraction() * kBarRange + 0.5));
            if (progress.ShowDue()) follow.SetProgress(progress);
            ui::ProcessMessages();
            counter = 0;
        }
    }
    summary.SetSummary(SummariseJunkRemoval(outcomes, action, progress.Elapsed()));
    ShowRemovalSummary(true);
}

void TfrmJunk::ShowTotalsRow(bool shown) const {
    for (const ui::Label* label : {&labFilesCaption, &labFiles, &labSizeCaption, &LabSize}) label->SetVisible(shown);
}

void TfrmJunk::ShowRemovalSummary(bool shown) {
    // The list gives up its lower part to the summary.
    constexpr int kListHeight = 326, kSummaryTop = 150;
    FV.SetBounds(8, 8, 502, shown ? kSummaryTop - 12 : kListHeight);
    summary.SetBounds(8, kSummaryTop, 502, kListHeight + 8 - kSummaryTop);
    if (shown)
        summary.Show();
    else
        summary.Hide();
}

}  // namespace sweepora

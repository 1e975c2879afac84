#include "wipe/WipeForm.h"

#include <numeric>

#include "support/Error.h"
#include "support/SizeText.h"
#include "wipe/WipeSummary.h"
#include "ui/Dialogs.h"
#include "ui/Panel.h"

namespace sweepora {

namespace {

constexpr int kWidth = 518, kHeight = 440;
constexpr int kDriveRows = 8, kDriveRowHeight = 18;  // of each column in the drives' group
// The page's controls start below its header.
constexpr int kTop = ui::kPageHeaderHeight;
constexpr int kProgressSteps = 1000;
// The speed the confirmation counts with: a hard disk's ordinary pace.
constexpr double kAssumedBytesPerSecond = 100e6;
constexpr wchar_t kJournalCaption[] = L"Also clear the file system's change journal";

std::wstring DriveCaption(const WipeableDrive& drive) {
    std::wstring caption = drive.root;
    if (!drive.label.empty()) caption += L"  " + drive.label;
    if (drive.removable) caption += L"  (removable)";
    return caption;
}

std::wstring JoinedRoots(const std::vector<std::wstring>& roots) {
    std::wstring text;
    for (size_t i = 0; i < roots.size(); ++i)
        text += (i == 0 ? L"" : i + 1 == roots.size() ? L" and " : L", ") + roots[i];
    return text;
}

struct WorkerStart {
    std::function<void()> body;
};

DWORD WINAPI WorkerProc(void* start) noexcept {
    std::unique_ptr<WorkerStart> owned(static_cast<WorkerStart*>(start));
    owned->body();
    return 0;
}

}  // namespace

TfrmWipe::TfrmWipe() {
    CreateFromSpec(ui::HostableWindowSpec(L"TfrmWipe", kWidth, kHeight));
    HWND page = Handle();
    header.Create(page, L"Wipe Free Space", L"Deleted files made unreadable, in the free space of your drives");
    labIntro.Create(page,
                    L"Files that other programs deleted the plain way still lie readable in a drive's free space. "
                    L"Wiping fills the free space with random data, then deletes it again, so nothing deleted "
                    L"before can be recovered. Your files are not touched.",
                    8, kTop + 6, 502, 48);
    grpDrives.Create(page, L" Drives ", 8, kTop + 58, 502, 166);
    SetWindowLongPtrW(grpDrives.Handle(), GWL_STYLE, GetWindowLongPtrW(grpDrives.Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    labPasses.Create(page, L"Passes:", 8, kTop + 235);
    cbPasses.Create(page, 70, kTop + 231, 60, 160, {L"1", L"2", L"3", L"4", L"5"});
    cbPasses.SetItemIndex(0);
    cbPasses.SetAccessibleName(L"Passes");
    // The page fits the main window's panel: the notes take two lines and four, the status one.
    labJournal.Create(page, kChangeJournalNote, 8, kTop + 257, 502, 28);
    chkJournal.Create(page, kJournalCaption, 8, kTop + 285, 502, 20);
    labSolidState.Create(page, L"", 8, kTop + 307, 502, 52);
    labSolidState.SetFontColor(&ui::Palette::notice);
    labSolidState.SetVisible(false);
    ProgressBar1.Create(page, 8, kTop + 362, 502, 18, 0, kProgressSteps);
    labStatus.Create(page, L"", 8, kTop + 384, 502, 20);
    summary.Create(page);
    summary.SetBounds(8, kTop + 257, 502, 123);  // the notes' and the bar's room
    summary.Hide();
    btnStart.Create(page, L"Start", 330, kTop + 406, 86, 26, true);
    btnStart.OnClick = [this] { btnStartClick(); };
    btnStop.Create(page, L"Stop", 424, kTop + 406, 86, 26);
    btnStop.OnClick = [this] { btnStopClick(); };
    btnStop.SetEnabled(false);
    // Texts that wrap.
    for (ui::Label* label : {&labIntro, &labJournal, &labSolidState, &labStatus}) {
        LONG_PTR style = GetWindowLongPtrW(label->Handle(), GWL_STYLE);
        SetWindowLongPtrW(label->Handle(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_LEFT);
    }
}

// The drives' group is as tall as its rows of drives: the passes and notes below it move up by what it
// leaves.
int TfrmWipe::UnusedDriveRowsHeight() const {
    const int rows = std::clamp(DriveCount(), 2, kDriveRows);
    return (kDriveRows - rows) * kDriveRowHeight;
}

// Its drives, passes and notes stand one below the other at their heights: a smaller panel scrolls them.
std::optional<SIZE> TfrmWipe::MinimumSize() const { return SIZE{470, kTop + kHeight - UnusedDriveRowsHeight()}; }

void TfrmWipe::Resized(ui::SizeChange) {
    RECT client = ClientRect();
    const int width = client.right - 16, bottom = client.bottom, up = UnusedDriveRowsHeight();
    labIntro.SetBounds(8, kTop + 6, width, 48);
    grpDrives.SetBounds(8, kTop + 58, width, 166 - up);
    labPasses.SetBounds(8, kTop + 235 - up, 60, 18);
    cbPasses.SetBounds(70, kTop + 231 - up, 60, 160);
    labJournal.SetBounds(8, kTop + 257 - up, width, 28);
    chkJournal.SetBounds(8, kTop + 285 - up, width, 20);
    labSolidState.SetBounds(8, kTop + 307 - up, width, 52);
    // The progress, the status and the buttons keep to the bottom.
    ProgressBar1.SetBounds(8, bottom - 78, width, 18);
    summary.SetBounds(8, kTop + 257 - up, width, bottom - 60 - (kTop + 257 - up));
    labStatus.SetBounds(8, bottom - 56, width, 20);
    btnStart.SetBounds(client.right - 8 - 86 - 8 - 86, bottom - 34, 86, 26);
    btnStop.SetBounds(client.right - 8 - 86, bottom - 34, 86, 26);
}

TfrmWipe::~TfrmWipe() {
    if (wipe_) wipe_->Stop();
    WaitFor();
}

void TfrmWipe::FormShow() {
    if (!Running() && OptionsPasses) cbPasses.SetItemIndex(std::clamp(OptionsPasses(), 1, 5) - 1);
    if (shownOnce_) return;
    shownOnce_ = true;
    BuildDriveBoxes();
    administrator_ = IsAdministrator && IsAdministrator();
    chkJournal.SetEnabled(administrator_);
    chkJournal.SetText(administrator_ ? std::wstring(kJournalCaption)
                                     : std::wstring(kJournalCaption) + L" (needs Sweepora run as administrator)");
}

void TfrmWipe::BuildDriveBoxes() {
    std::vector<WipeableDrive> drives = ListDrives ? ListDrives() : std::vector<WipeableDrive>{};
    if (drives.size() > kDriveSlots) drives.resize(kDriveSlots);
    drives_.clear();
    HWND page = Handle();
    for (size_t slot = 0; slot < drives.size(); ++slot) {
        // Two columns of eight inside the group.
        int column = static_cast<int>(slot) / kDriveRows, row = static_cast<int>(slot) % kDriveRows;
        ui::CheckBox& box = DriveBoxes[slot];
        if (!box.Handle()) {
            box.Create(page, L"", 20 + 245 * column, kTop + 78 + kDriveRowHeight * row, 235, kDriveRowHeight);
            // In the tab order inside their group, before the passes and the buttons below it.
            HWND before = slot == 0 ? grpDrives.Handle() : DriveBoxes[slot - 1].Handle();
            SetWindowPos(box.Handle(), before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        box.SetText(DriveCaption(drives[slot]));
        box.SetVisible(true);
        box.OnClick = [this] { DriveBoxClick(); };
        drives_.push_back({drives[slot], QueryStorage && IsSolidState(QueryStorage(drives[slot].root))});
    }
    for (size_t slot = drives.size(); slot < kDriveSlots; ++slot)
        if (DriveBoxes[slot].Handle()) DriveBoxes[slot].SetVisible(false);
    Resized(ui::SizeChange::Restored);
    DriveBoxClick();
}

std::vector<int> TfrmWipe::CheckedSlots() const {
    std::vector<int> slots;
    for (int slot = 0; slot < DriveCount(); ++slot)
        if (DriveBoxes[slot].Checked()) slots.push_back(slot);
    return slots;
}

void TfrmWipe::DriveBoxClick() {
    ShowSummary(false);
    std::vector<std::wstring> flash;
    for (int slot : CheckedSlots())
        if (drives_[slot].ssd) flash.push_back(drives_[slot].drive.root);
    labSolidState.SetVisible(!flash.empty());
    labSolidState.SetText(flash.empty() ? L"" : SolidStateNote(JoinedRoots(flash)));
}

std::wstring TfrmWipe::ConfirmationText(const std::vector<int>& slots, int passes) const {
    std::vector<std::wstring> roots, flash;
    uint64_t free = 0;
    for (int slot : slots) {
        const std::wstring& root = drives_[slot].drive.root;
        roots.push_back(root);
        if (drives_[slot].ssd) flash.push_back(root);
        if (std::optional<VolumeSpace> space = SpaceOf(root)) free += space->free;
    }
    const uint64_t bytes = free * passes;
    std::wstring text = L"Wipe the free space of " + JoinedRoots(roots) + L"?\n\n" + L"This writes " +
                        ByteSizeText(bytes) +
                        (passes > 1 ? L" (" + std::to_wstring(passes) + L" passes over " + ByteSizeText(free) + L" free)" : L"") +
                        L". At 100 MB/s, an ordinary hard disk's pace, that takes " +
                        DurationText(bytes / kAssumedBytesPerSecond) +
                        L"; a slower drive takes longer. Until the last moments some space stays free for other "
                        L"programs; Stop ends the wipe within a second.";
    if (chkJournal.Checked() && administrator_)
        text += L"\n\nThe change journal of each drive is cleared first; backup programs and the search index rescan "
                L"the drive once.";
    if (!flash.empty()) text += L"\n\n" + SolidStateNote(JoinedRoots(flash));
    return text;
}

void TfrmWipe::btnStartClick() {
    if (Running()) return;
    std::vector<int> slots = CheckedSlots();
    if (slots.empty()) {
        ui::ShowMessage(L"Check the drives whose free space is to be wiped.", ui::MessageIcon::Information);
        return;
    }
    const int passes = cbPasses.ItemIndex() + 1;
    if (ui::ShowMessage(ConfirmationText(slots, passes), ui::MessageIcon::Confirmation, ui::MessageButtons::YesNo) !=
        ui::MessageAnswer::Yes)
        return;
    std::vector<std::wstring> roots;
    for (int slot : slots) roots.push_back(drives_[slot].drive.root);
    std::function<void(const std::wstring&)> log = StartRunLog ? StartRunLog() : nullptr;

    results_.clear();
    wipe_ = std::make_unique<FreeSpaceWipe>();
    wipe_->QueryStorage = QueryStorage;
    if (chkJournal.Checked() && administrator_ && ClearJournal)
        wipe_->BeforeFill = [clear = ClearJournal, log](const std::wstring& root) {
            std::wstring error = clear(root);
            if (error.empty() && log) log(L"The change journal of " + root + L" is cleared.");
            return error;
        };
    calls_ = std::make_unique<ui::UiThreadCalls>();
    auto* start = new WorkerStart{[this, roots, passes, log] { Execute(roots, passes, log); }};
    thread_.reset(CreateThread(nullptr, 0, &WorkerProc, start, 0, nullptr));
    if (!thread_) {
        delete start;
        throw AppError(L"Cannot start the wipe: " + SystemErrorText(GetLastError()));
    }
    SetRunning(true);
}

void TfrmWipe::btnStopClick() {
    if (!wipe_) return;
    wipe_->Stop();
    btnStop.SetEnabled(false);
    labStatus.SetText(L"Stopping...");
}

void TfrmWipe::WaitFor() {
    if (thread_) calls_->WaitFor(thread_.get());
}

void TfrmWipe::SetRunning(bool running) {
    btnStart.SetEnabled(!running);
    btnStop.SetEnabled(running);
    cbPasses.SetEnabled(!running);
    chkJournal.SetEnabled(!running && administrator_);
    for (int slot = 0; slot < DriveCount(); ++slot) DriveBoxes[slot].SetEnabled(!running);
    if (running) {
        ShowSummary(false);
        ProgressBar1.SetPosition(0);
        labStatus.SetText(L"Starting...");
    }
}

// Worker thread: each drive in turn; the window hears of progress and of the end through calls_.
void TfrmWipe::Execute(std::vector<std::wstring> roots, int passes, std::function<void(const std::wstring&)> log) {
    std::vector<WipeResult> results;
    try {
        wipe_->OnLog = log;
        wipe_->OnProgress = [this](const WipeProgress& progress) {
            calls_->Post([this, progress] { ShowProgress(progress); });
        };
        for (const std::wstring& root : roots) results.push_back(wipe_->Run(root, passes));
    } catch (const std::exception& error) {
        results.push_back({.drive = JoinedRoots(roots), .error = ErrorText(error)});
    }
    try {
        calls_->Send([this, &results] {
            results_ = std::move(results);
            Finished();
        });
    } catch (...) {
        // The window cannot be told; the wipe has ended all the same.
    }
}

void TfrmWipe::ShowProgress(const WipeProgress& progress) {
    if (!thread_) return;  // a late report of a run that has ended
    int position = progress.total ? static_cast<int>(std::min<uint64_t>(progress.written, progress.total) * kProgressSteps / progress.total) : 0;
    ProgressBar1.SetPosition(position);
    std::wstring pass = progress.passes > 1
                            ? L", pass " + std::to_wstring(progress.pass) + L" of " + std::to_wstring(progress.passes)
                            : L"";
    if (!wipe_->StopRequested()) labStatus.SetText(L"Wiping " + progress.drive + pass + L": " + ProgressText(progress));
}

void TfrmWipe::Finished() {
    thread_.reset();
    SetRunning(false);
    std::wstring failed;
    bool stopped = false;
    for (const WipeResult& result : results_) {
        if (result.Wiped()) continue;
        if (result.error.empty())
            stopped = true;
        else
            failed += (failed.empty() ? L"" : L"\n") + result.error;
    }
    ProgressBar1.SetPosition(failed.empty() && !stopped ? kProgressSteps : 0);
    if (!failed.empty()) {
        labStatus.SetText(L"The wipe failed.");
        ui::ShowMessage(failed, ui::MessageIcon::Warning);
    } else if (stopped) {
        labStatus.SetText(L"Stopped. Nothing of the wipe is left on the drive.");
    } else {
        labStatus.SetText(L"The free space is wiped.");
    }
    summary.SetSummary(SummariseWipe(results_));
    ShowSummary(true);
}

void TfrmWipe::ShowSummary(bool shown) {
    // The summary takes the notes' place; they come back as they were.
    labJournal.SetVisible(!shown);
    chkJournal.SetVisible(!shown);
    labSolidState.SetVisible(!shown && !labSolidState.Text().empty());
    ProgressBar1.SetVisible(!shown);
    if (shown)
        summary.Show();
    else
        summary.Hide();
}

}  // namespace sweepora

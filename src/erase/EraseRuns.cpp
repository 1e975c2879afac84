#include "erase/EraseRuns.h"

#include "engine/Dustvane.h"
#include "erase/Tracks.h"
#include "shred/ShredSettings.h"
#include "support/ProgramFlags.h"
#include "ui/ProcessMessages.h"

namespace sweepora {

namespace {

// Runs the end steps when the run is left, whether it completed, was cancelled or ended with an error.
template <typename F>
struct AtEnd {
    F steps;
    ~AtEnd() { steps(); }
};
template <typename F>
AtEnd(F) -> AtEnd<F>;

bool IsTrackId(int id) { return id >= kFirstTrackId && id <= kLastTrackId; }

}  // namespace

TEraseRuns::TEraseRuns(TEraseRunParts parts) : parts_(std::move(parts)) {
    for (TEraserPanel* panel : parts_.panels) panel->RebuildEraseList = [this] { RebuildEraseList(); };
    parts_.list->RunEraseList = [this] { RunEraseList(); };
    parts_.cancelErasing->visible = false;
}

std::vector<ui::CheckBox*> TEraseRuns::AllBoxes() const {
    std::vector<ui::CheckBox*> boxes;
    for (TEraserPanel* panel : parts_.panels)
        for (auto& box : panel->CheckBoxes()) boxes.push_back(&box);
    return boxes;
}

void TEraseRuns::RebuildEraseList() {
    TfrmStart& list = *parts_.list;
    list.JLV.BeginUpdate();
    list.JLV.Clear();
    for (ui::CheckBox* box : AllBoxes())
        if (box->Checked()) list.AddTrack(*box);
    list.JLV.EndUpdate();
}

std::wstring TEraseRuns::TaskBalloonText(const std::wstring& caption) {
    std::wstring text = caption;
    if (text.size() < 100) text.resize(100, L' ');
    return text;
}

void TEraseRuns::PrepareRun() {
    ++depth_;
    parts_.groupBar->SetEnabled(false);
    parts_.clearSelected->visible = false;
    parts_.clearAllHistory->visible = false;
    parts_.cancelErasing->visible = true;
    parts_.tray->ShowBalloon({L"Information", kWipingText, ui::BalloonIcon::Information, kRunBalloonTime});

    CopyShredSettings(*parts_.shredAlgorithm, *parts_.shredTimes);
    if (TDustvane* engine = parts_.targets.engine) {
        engine->WipeMode = static_cast<uint8_t>(ShredMethod);
        engine->WipePasses = ShredPasses;
        engine->SetSettingsRoot(kSettingsRoot);  // where the keep lists lie
    }
}

bool TEraseRuns::LeaveRun() {
    if (--depth_ > 0) return false;  // the run around this one goes on as it was
    parts_.groupBar->SetEnabled(true);
    return true;
}

void TEraseRuns::RestoreTrayItems() const {
    parts_.cancelErasing->visible = false;
    parts_.clearSelected->visible = true;
    parts_.clearAllHistory->visible = true;
}

void TEraseRuns::RunEraseList() {
    CancelRequested = false;
    PrepareRun();
    AtEnd end{[this] {
        if (!LeaveRun()) return;
        parts_.tray->HideBalloon();
        RestoreTrayItems();
    }};

    TfrmStart& list = *parts_.list;
    // The run works on what is listed now; the list may be rebuilt meanwhile (a box clicked, the stored
    // selection reloaded), so each item is looked up again in the list before it is shown.
    std::vector<ui::CheckBox*> listed;
    for (int item = 0, count = list.JLV.Count(); item < count; ++item) listed.push_back(list.BoxOf(item));
    list.ProgressBar1.SetPosition(1);
    list.ProgressBar1.SetMax(static_cast<int>(listed.size()));

    for (ui::CheckBox* box : listed) {
        int trackId = box->Tag;
        if (!IsTrackId(trackId)) {
            list.ProgressBar1.Step();
            continue;
        }
        if (int item = list.ItemOf(box); item >= 0) {
            list.JLV.MakeVisible(item);
            list.JLV.SetItemText(item, 1, kStatusRunning);
            list.JLV.SetImageIndex(item, TfrmStart::kRunningImage);
        }
        ui::ProcessMessages();  // paints the running item; a cancel command may arrive
        TDustvane* engine = parts_.targets.engine;
        if (engine) engine->ClearStoreReport();
        PerformTrack(trackId, parts_.targets);
        // A browser store left as it was (the browser holds it) leaves the track waiting, saying why.
        std::wstring incomplete = engine ? IncompleteTrackStatus(*engine) : L"";
        if (int item = list.ItemOf(box); item >= 0) {
            list.JLV.SetImageIndex(item, incomplete.empty() ? TfrmStart::kCompletedImage : TfrmStart::kWaitingImage);
            list.JLV.SetItemText(item, 1,
                                 !incomplete.empty() ? incomplete : trackId == 1 ? L"Completed" : kStatusCompleted);
        }
        if (CancelRequested) break;
        list.ProgressBar1.Step();
    }
}

void TEraseRuns::RunAllTracks() {
    CancelRequested = false;
    PrepareRun();
    AtEnd end{[this] {
        bool outermost = LeaveRun();
        parts_.tray->ShowBalloon({L"Information", CancelRequested ? L"Canceled." : L"Completed.",
                                  ui::BalloonIcon::Information, kClosingBalloonTime});
        Sleep(200);
        parts_.tray->HideBalloon();
        if (outermost) RestoreTrayItems();
    }};

    for (ui::CheckBox* box : AllBoxes()) {
        parts_.tray->ShowBalloon(
            {L"Task", TaskBalloonText(box->Text()), ui::BalloonIcon::Information, kRunBalloonTime});
        ui::ProcessMessages();  // a cancel command may arrive
        if (IsTrackId(box->Tag)) PerformTrack(box->Tag, parts_.targets);
        if (CancelRequested) break;
    }
}

}  // namespace sweepora

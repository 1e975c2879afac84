#include "erase/EraseRuns.h"

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/Dustvane.h"
#include "erase/EraseAnalysis.h"
#include "erase/EraseConfirmation.h"
#include "erase/PreviewForm.h"
#include "erase/RunLog.h"
#include "erase/TrackPolicy.h"
#include "erase/RunProgress.h"
#include "erase/RunSummary.h"
#include "support/Error.h"
#include "support/ProgramFlags.h"
#include "support/WorkProgress.h"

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

// RunEraseList's display: each listed track's row shows it running, then completed; the follow panel and the
// bar show how far the run is by bytes of the plan, redrawn a few times a second at most; the run's result
// and what each incomplete track left are kept for the summary.
class ListObserver : public EraseObserver {
public:
    ListObserver(TfrmStart& list, const TDustvane* engine, const ItemsByTrack& plan)
        : list_(list), engine_(engine), progress_(plan) {}
    void RunStarted(int /*trackCount*/) override {
        list_.ProgressBar1.SetMax(kBarRange);
        list_.ProgressBar1.SetPosition(0);
    }
    void TrackStarted(const TrackInfo& track) override {
        result_.TrackStarted(track);
        progress_.TrackStarted(track);
        ShowProgress();
        // The list may have been rebuilt since the run started: the row is looked up each time.
        if (int item = list_.ItemOfTrack(track.id); item >= 0) {
            list_.JLV.MakeVisible(item);
            list_.JLV.SetItemText(item, 1, kStatusRunning);
            list_.JLV.SetImageIndex(item, TfrmStart::kRunningImage);
        }
    }
    void Pump() override { ReportWorkProgress(); }  // paints the running item; a cancel command may arrive
    void ItemFound(const EraseItem& item) override {
        result_.ItemFound(item);
        progress_.ItemFound(item);
        ShowProgress();
    }
    void ItemFailed(const EraseItem& item, const std::wstring& reason) override { result_.ItemFailed(item, reason); }
    void TrackFailed(const TrackInfo& track, const std::wstring& error) override {
        result_.TrackFailed(track, error);
        if (int item = list_.ItemOfTrack(track.id); item >= 0) {
            list_.JLV.SetImageIndex(item, TfrmStart::kWaitingImage);
            list_.JLV.SetItemText(item, 1, kStatusFailed + error);
        }
    }
    void TrackNotRun(const TrackInfo& track) override {
        result_.TrackNotRun(track);
        if (int item = list_.ItemOfTrack(track.id); item >= 0) {
            list_.JLV.SetImageIndex(item, TfrmStart::kWaitingImage);
            list_.JLV.SetItemText(item, 1, kStatusNotRun);
        }
    }
    void TrackFinished(const TrackInfo& track, TrackStatus status) override {
        result_.TrackFinished(track, status);
        // A cancelled track leaves the bar where the cancel stopped it.
        if (!CancelWanted()) progress_.TrackFinished(track);
        ShowProgress();
        if (status == TrackStatus::Failed) return;
        // A browser store left as it was leaves the track waiting, saying why.
        const bool completed = status == TrackStatus::Completed || !engine_;
        if (!completed) leftovers_[track.id] = LeftoverOf(*engine_);
        if (!completed && !engine_->BrowsersToClose.empty()) BrowsersHeld = true;
        if (int item = list_.ItemOfTrack(track.id); item >= 0) {
            list_.JLV.SetImageIndex(item, completed ? TfrmStart::kCompletedImage : TfrmStart::kWaitingImage);
            list_.JLV.SetItemText(item, 1,
                                  completed ? std::wstring(kStatusCompleted) : IncompleteTrackStatus(*engine_));
        }
    }

    RunSummary Summary(std::chrono::milliseconds took) const {
        return SummariseErase(result_, leftovers_, took, CancelRequested);
    }

    static constexpr int kBarRange = 1000;

    // An open browser held a store of a track.
    bool BrowsersHeld = false;

private:
    void ShowProgress() {
        if (!progress_.ShowDue()) return;
        list_.ProgressBar1.SetPosition(static_cast<int>(progress_.Fraction() * kBarRange + 0.5));
        list_.follow.SetProgress(progress_);
    }

    TfrmStart& list_;
    const TDustvane* engine_;
    RunProgress progress_;
    ItemsByTrack result_{ItemsByTrack::Keep::Counts};
    std::unordered_map<int, TrackLeftover> leftovers_;
};

// RunAllTracks' display: a tray balloon names each track as it starts.
class BalloonObserver : public EraseObserver {
public:
    explicit BalloonObserver(const TEraseRunParts& parts) : parts_(parts) {}
    void TrackStarted(const TrackInfo& track) override {
        parts_.showBalloon(L"Task", TEraseRuns::TaskBalloonText(std::wstring(track.caption)), kRunBalloonTime);
    }
    void Pump() override { ReportWorkProgress(); }  // a cancel command may arrive

private:
    const TEraseRunParts& parts_;
};

// The choices of closeBrowsersChoice.
constexpr int kCloseBrowsers = 1;
constexpr int kLeaveBrowsers = 2;

std::vector<std::wstring_view> KeysOf(std::span<const int> trackIds) {
    std::vector<std::wstring_view> keys;
    for (int id : trackIds)
        if (const TrackInfo* track = FindTrack(id)) keys.push_back(track->key);
    return keys;
}

std::wstring CloseBrowsersQuestion(const std::vector<RunningBrowser>& running) {
    std::wstring names;
    for (size_t at = 0; at < running.size(); ++at)
        names += (at == 0 ? L"" : at + 1 == running.size() ? L" and " : L", ") + running[at].name;
    return names + (running.size() == 1 ? L" is open and holds" : L" are open and hold") +
           L" what the list erases, which then stays.\n\nClose " +
           (running.size() == 1 ? L"it" : L"them") +
           L" first? Each window is asked to close as its close box would; one that stays open after 10 "
           L"seconds is left open.";
}

}  // namespace

TEraseRuns::TEraseRuns(TEraseRunParts parts) : parts_(std::move(parts)) {
    for (TEraserPanel* panel : parts_.panels)
        if (panel) panel->RebuildEraseList = [this] { RebuildEraseList(); };
    parts_.list->RunEraseList = [this] { StartEraseList(); };
    parts_.list->PreviewEraseList = [this] { PreviewEraseList(); };
    parts_.list->AnalyseEraseList = [this] { AnalyseEraseList(); };
    parts_.list->CloseBrowsersAndErase = [this] {
        if (EraseRunning()) return;
        CloseBrowsersOf(ListedTracks());
        // The browsers were just asked: the run does not ask again about those that stayed open.
        browsersAsked_ = true;
        AtEnd asked{[this] { browsersAsked_ = false; }};
        parts_.list->btnStartClick();
    };
    parts_.showRunMenu(false);
}

std::vector<ui::CheckBox*> TEraseRuns::AllBoxes() const {
    std::vector<ui::CheckBox*> boxes;
    for (TEraserPanel* panel : parts_.panels)
        if (panel)
            for (auto& box : panel->CheckBoxes()) boxes.push_back(&box);
    return boxes;
}

// What a policy says of the tracks holds whatever the boxes show.
TrackSelection TEraseRuns::Selection() const { return TrackPolicy(ReadTrackPolicy()).Applied(ChosenOn(parts_.panels)); }

void TEraseRuns::RebuildEraseList() {
    DropAnalysis();
    TfrmStart& list = *parts_.list;
    list.HideSummary();  // it was about what the list held
    list.JLV.BeginUpdate();
    list.JLV.Clear();
    TrackSelection chosen = Selection();
    for (ui::CheckBox* box : AllBoxes())
        if (chosen.Contains(box->Tag)) list.AddTrack(*box);
    list.JLV.EndUpdate();
}

EraseSession TEraseRuns::Session() const {
    return EraseSession(parts_.targets, parts_.shredSettings ? parts_.shredSettings() : ShredSettings{});
}

std::wstring TEraseRuns::TaskBalloonText(const std::wstring& caption) {
    std::wstring text = caption;
    if (text.size() < 100) text.resize(100, L' ');
    return text;
}

void TEraseRuns::RunLogged(std::wstring_view kind, std::span<const int> trackIds, EraseObserver& display) {
    std::unique_ptr<RunLog> log;
    try {
        log = std::make_unique<RunLog>(kind);
    } catch (const std::exception&) {
        // No log for this run; the erase itself is what matters.
    }
    if (!log) {
        Session().Run(trackIds, display);
        return;
    }
    AtEnd offer{[&] { parts_.list->SetRunLog(log->Path()); }};
    RunLogObserver observer(display, *log);
    try {
        Session().Run(trackIds, observer);
    } catch (const std::exception& error) {
        log->Write(L"[Error]: " + ErrorText(error));
        throw;
    }
    observer.Finish(CancelRequested);
}

void TEraseRuns::PrepareRun() {
    ++depth_;
    parts_.enableGroupBar(false);
    parts_.showRunMenu(true);
    parts_.showBalloon(L"Information", kWipingText, kRunBalloonTime);
}

bool TEraseRuns::LeaveRun() {
    if (--depth_ > 0) return false;  // the run around this one goes on as it was
    parts_.enableGroupBar(true);
    return true;
}

void TEraseRuns::RestoreTrayItems() const {
    parts_.showRunMenu(false);
}

void TEraseRuns::RunEraseList() {
    // The run works on what is listed now; the list may be rebuilt meanwhile (a box clicked, the stored
    // selection reloaded).
    TfrmStart& list = *parts_.list;
    const std::vector<int> listed = ListedTracks();
    if (listed.empty()) {
        RunSummary nothing;
        nothing.title = kNothingTicked;
        nothing.totals = L"Nothing was erased.";
        list.ShowSummary(std::move(nothing));
        return;
    }
    PrepareRun();
    AtEnd end{[this, &list] {
        list.HideFollow();  // also when an error ended the run before its summary
        if (!LeaveRun()) return;
        DropAnalysis();  // what it found is what the run took
        parts_.hideBalloon();
        RestoreTrayItems();
        if (parts_.runsEnded) parts_.runsEnded();
    }};

    const std::chrono::milliseconds start = SteadyNow();
    list.ShowFollow();
    // The totals come from the analysis of the list as it stands (copied: the list may be rebuilt during the
    // run, which drops it), else from planning the tracks now.
    std::optional<ItemsByTrack> plan;
    if (const ItemsByTrack* analysis = Analysis()) plan = *analysis;
    if (!plan) {
        list.follow.SetLine(kAnalysingText);
        UpdateWindow(list.follow.Handle());  // painted now; the walk lets messages through only between files
        plan = PlanEraseList(ItemsByTrack::Keep::Counts);
    }
    // A cancel while analysing ends the run before anything is erased.
    const bool cancelledFirst = CancelRequested;
    ListObserver observer(list, parts_.targets.engine, *plan);
    list.OfferClosingBrowsers(false);
    if (cancelledFirst) {
        for (int id : listed)
            if (const TrackInfo* track = FindTrack(id)) observer.TrackNotRun(*track);
    } else {
        RunLogged(L"erase", listed, observer);
    }
    list.OfferClosingBrowsers(observer.BrowsersHeld);
    list.ShowSummary(observer.Summary(SteadyNow() - start));
}

std::vector<int> TEraseRuns::ListedTracks() const {
    TfrmStart& list = *parts_.list;
    std::vector<int> listed;
    for (int item = 0, count = list.JLV.Count(); item < count; ++item) listed.push_back(list.BoxOf(item)->Tag);
    return listed;
}

ItemsByTrack TEraseRuns::PlanEraseList(ItemsByTrack::Keep keep) const {
    ItemsByTrack plan(keep);
    EraseSession session(parts_.targets, {}, EraseMode::Plan);
    // A track that fails shows its error; the plan goes on as the erase would.
    session.Run(ListedTracks(), plan);
    return plan;
}

void TEraseRuns::PreviewEraseList() {
    if (EraseRunning()) return;
    std::vector<int> listed = ListedTracks();
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ItemsByTrack plan = PlanEraseList();
    SetCursor(previous);
    TfrmPreview preview(GetAncestor(parts_.list->Handle(), GA_ROOT));
    preview.Fill(listed, plan);
    // "Erase these" is the start button's run, of the tracks previewed only: a list changed meanwhile
    // erases nothing.
    if (ui::ShowModal(preview) == ui::mrYes && ListedTracks() == listed && !listed.empty()) parts_.list->btnStartClick();
}

void TEraseRuns::AnalyseEraseList() {
    if (EraseRunning()) return;
    std::vector<int> listed = ListedTracks();
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ItemsByTrack plan = PlanEraseList(ItemsByTrack::Keep::Counts);
    SetCursor(previous);
    // A list rebuilt while the plan went on is not the list it was made of.
    if (ListedTracks() == listed) ShowAnalysis(std::move(plan));
}

void TEraseRuns::ShowAnalysis(ItemsByTrack plan) {
    DropAnalysis();
    TfrmStart& list = *parts_.list;
    list.ResetStatuses();  // a row the plan did not reach says nothing of a run before
    for (const TrackItems& track : plan.Tracks()) {
        if (!track.track) continue;
        TrackAnalysis analysis = AnalysisOf(track);
        if (int item = list.ItemOfTrack(track.track->id); item >= 0) {
            list.JLV.SetItemText(item, 1, AnalysisStatus(analysis));
        }
        for (TEraserPanel* panel : parts_.panels)
            if (panel) panel->ShowTrackSize(track.track->id, AnalysisSize(analysis));
    }
    analysis_ = std::move(plan);
    analysedTracks_ = ListedTracks();
}

const ItemsByTrack* TEraseRuns::Analysis() const {
    return analysis_ && ListedTracks() == analysedTracks_ ? &*analysis_ : nullptr;
}

void TEraseRuns::DropAnalysis() {
    analysis_.reset();
    analysedTracks_.clear();
    for (TEraserPanel* panel : parts_.panels)
        if (panel) panel->ClearTrackSizes();
}

void TEraseRuns::RunAllTracks() {
    PrepareRun();
    AtEnd end{[this] {
        bool outermost = LeaveRun();
        parts_.showBalloon(L"Information", CancelRequested ? L"Canceled." : L"Completed.", kClosingBalloonTime);
        Sleep(200);
        parts_.hideBalloon();
        if (!outermost) return;
        RestoreTrayItems();
        if (parts_.runsEnded) parts_.runsEnded();
    }};

    BalloonObserver observer(parts_);
    RunLogged(L"all", TrackPolicy(ReadTrackPolicy()).WithoutNeverErased(AllHistoryTracks()), observer);
}

std::vector<int> TEraseRuns::AllHistoryTracks() const {
    std::vector<int> tracks;
    for (int id = 1; id <= BuiltInTrackCount(); ++id)
        if (!parts_.trackFound || parts_.trackFound(id)) tracks.push_back(id);
    return tracks;
}

void TEraseRuns::StartEraseList() {
    if (EraseRunning()) return;
    const std::wstring question = EraseListQuestion(ListedTracks());
    if (!question.empty() && (!parts_.askBeforeErase || parts_.askBeforeErase())) {
        bool dontAskAgain = false;
        if (!Ask(question, &dontAskAgain)) return;
        if (dontAskAgain && parts_.stopAskingBeforeErase) parts_.stopAskingBeforeErase();
    }
    if (const int choice = parts_.closeBrowsersChoice ? parts_.closeBrowsersChoice() : kLeaveBrowsers;
        choice != kLeaveBrowsers && !browsersAsked_) {
        const std::vector<int> listed = ListedTracks();
        const std::vector<RunningBrowser> running = FindRunningBrowsers(BrowserKeysOf(KeysOf(listed)));
        if (!running.empty() && (choice == kCloseBrowsers || Ask(CloseBrowsersQuestion(running), nullptr)))
            CloseBrowsers(running, parts_.browserCloseWait);
    }
    RunEraseList();
}

bool TEraseRuns::Ask(const std::wstring& question, bool* dontAskAgain) const {
    return parts_.askYesNo && parts_.askYesNo(question, dontAskAgain);
}

std::vector<std::wstring> TEraseRuns::CloseBrowsersOf(std::span<const int> trackIds) const {
    return CloseBrowsers(FindRunningBrowsers(BrowserKeysOf(KeysOf(trackIds))), parts_.browserCloseWait);
}

void TEraseRuns::StartAllTracks() {
    if (EraseRunning()) return;
    if (!Ask(AllTracksQuestion(AllHistoryTracks()), nullptr)) return;
    RunAllTracks();
}

}  // namespace sweepora

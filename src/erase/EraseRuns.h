#pragma once
// The erase list and the runs over it, on behalf of the main window: RebuildEraseList builds the list from
// the tracks chosen on the panels; RunEraseList erases what the list holds, with statuses, progress
// and cancelling; RunAllTracks erases every track and reports in tray balloons. Both runs are an
// EraseSession with this window's observers; here are only the list rows, balloons and menu items.
// PreviewEraseList is the same session planning, shown in the Preview window; AnalyseEraseList plans the
// same way and shows each track's share on its row and beside its box.
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/RunningBrowsers.h"
#include "erase/EraseListForm.h"
#include "erase/EraseSession.h"
#include "erase/EraserPanel.h"
#include "erase/ItemsByTrack.h"
#include "erase/TrackSelection.h"
#include "shred/ShredSettings.h"

namespace sweepora {

// The parts of the program a run reads and switches; none is owned.
struct TEraseRunParts {
    // Browsers, More Browsers, Windows, MS Office, Applications, More Applications
    std::array<TEraserPanel*, 6> panels{};
    TfrmStart* list = nullptr;
    // What a run switches on the main window: its group bar; its tray menu ("Cancel Erasing..." while a run
    // goes on, "Clear Selected" and "Clear All History" otherwise); its tray balloons (information).
    std::function<void(bool enabled)> enableGroupBar;
    std::function<void(bool running)> showRunMenu;
    std::function<void(const std::wstring& title, const std::wstring& text, unsigned time)> showBalloon;
    std::function<void()> hideBalloon;
    std::function<ShredSettings()> shredSettings;  // the Options' algorithm and passes at the start of a run
    TrackTargets targets;
    // Runs when the outermost run has ended and its end steps are done, whichever way it ended.
    std::function<void()> runsEnded;
    // Whether a track's program is there (InstalledPrograms); without it every track counts as found.
    std::function<bool(int trackId)> trackFound;
    // The Options' "ask before erasing what cannot come back", and what "Don't ask again" turns off.
    std::function<bool()> askBeforeErase;
    std::function<void()> stopAskingBeforeErase;
    // What "START ERASING" does with running browsers that hold the listed tracks' stores: 0 asks, 1
    // closes them first, 2 leaves them (the Options' values); without it they are left.
    std::function<int()> closeBrowsersChoice;
    // Asks the user a question before a run, yes or no (with a "Don't ask again" box when dontAskAgain is
    // given, which then tells whether it was ticked); true for yes. Without it nothing that asks runs.
    std::function<bool(const std::wstring& question, bool* dontAskAgain)> askYesNo;
    std::chrono::milliseconds browserCloseWait = kBrowserCloseWait;
};

inline constexpr wchar_t kAnalysingText[] = L"Analysing...";
inline constexpr wchar_t kWipingText[] = L"Wiping your history tracks...";
inline constexpr unsigned kRunBalloonTime = 2000000;
inline constexpr unsigned kClosingBalloonTime = 1000;

class TEraseRuns {
public:
    // Binds the panels' check boxes and the list's start button to this object.
    explicit TEraseRuns(TEraseRunParts parts);
    TEraseRuns(const TEraseRuns&) = delete;
    TEraseRuns& operator=(const TEraseRuns&) = delete;

    void RebuildEraseList();
    void RunEraseList();
    void RunAllTracks();
    // What the user starts: asked first, then run. "START ERASING" asks when the list takes saved passwords,
    // sessions or cookies (offering "Don't ask again"); "Clear All History" always asks.
    void StartEraseList();
    void StartAllTracks();
    // Asks the running browsers that hold the stores of these tracks to close, as their close boxes would,
    // and waits for them; answers the names of those still running.
    std::vector<std::wstring> CloseBrowsersOf(std::span<const int> trackIds) const;
    // What "Clear All History" runs: every built-in track whose program is found.
    std::vector<int> AllHistoryTracks() const;
    // Plans an erase of what the list holds now and shows it in the Preview window; nothing changes.
    void PreviewEraseList();
    // The plan of the listed tracks, in list order, as PreviewEraseList shows it (keep: whether its items
    // are kept, or only their counts, as Analyse and a run's totals need).
    ItemsByTrack PlanEraseList(ItemsByTrack::Keep keep = ItemsByTrack::Keep::Items) const;
    // Plans an erase of what the list holds now and shows on each row what its track would remove and what
    // would stay, and beside each listed track's box its size; nothing changes.
    void AnalyseEraseList();
    // Shows a plan of the listed tracks as AnalyseEraseList does, and keeps it as the analysis.
    void ShowAnalysis(ItemsByTrack plan);
    // The last analysis, while the list holds the tracks it was made of; nullptr otherwise. A rebuilt list
    // and the end of an erase run drop it.
    const ItemsByTrack* Analysis() const;

    // True from the start to the end of a run (also while a run started inside another one goes on).
    bool EraseRunning() const noexcept { return depth_ > 0; }
    TrackTargets& Targets() noexcept { return parts_.targets; }

    // Every box of the panels in their order, checked or not.
    std::vector<ui::CheckBox*> AllBoxes() const;
    // The tracks whose boxes are checked.
    TrackSelection Selection() const;

    // The text of a "Clear All History" balloon: the caption padded with blanks to 100 characters.
    static std::wstring TaskBalloonText(const std::wstring& caption);

private:
    std::vector<int> ListedTracks() const;
    void PrepareRun();
    EraseSession Session() const;
    // Runs the tracks with the display observer, keeping the run's log (kind: its name's last part); the
    // erase list then offers the log. Without a log (its folder cannot be made) the run still goes on.
    void RunLogged(std::wstring_view kind, std::span<const int> trackIds, EraseObserver& display);
    // The end steps that only the outermost run takes; true when this was the outermost run.
    bool LeaveRun();
    void RestoreTrayItems() const;
    void DropAnalysis();
    bool Ask(const std::wstring& question, bool* dontAskAgain) const;

    TEraseRunParts parts_;
    int depth_ = 0;
    std::optional<ItemsByTrack> analysis_;
    std::vector<int> analysedTracks_;  // the listed tracks the analysis was made of
    bool browsersAsked_ = false;  // during the run that "Close browsers and erase again" starts
};

}  // namespace sweepora

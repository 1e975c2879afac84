#pragma once
// The erase list and the runs over it, on behalf of the main window: RebuildEraseList builds the list from
// the checked boxes of the four panels; RunEraseList erases what the list holds, with statuses, progress and
// cancelling; RunAllTracks erases every track and reports in tray balloons.
#include <array>
#include <string>
#include <vector>

#include "erase/EraseListForm.h"
#include "erase/EraserPanel.h"
#include "erase/TrackDispatch.h"
#include "ui/ComboBox.h"
#include "ui/PopupMenu.h"
#include "ui/TrackBar.h"
#include "ui/TrayIcon.h"

namespace sweepora {

// The parts of the program a run reads and switches; none is owned.
struct TEraseRunParts {
    std::array<TEraserPanel*, 4> panels{};  // Browsers, Windows, MS Office, Applications
    TfrmStart* list = nullptr;
    ui::Window* groupBar = nullptr;
    ui::TrayIcon* tray = nullptr;
    ui::MenuItem* clearSelected = nullptr;    // "Clear Selected"
    ui::MenuItem* clearAllHistory = nullptr;  // "Clear All History"
    ui::MenuItem* cancelErasing = nullptr;    // "Cancel Erasing..."
    const ui::ComboBox* shredAlgorithm = nullptr;  // the Options' "Shred Algorithm to use"
    const ui::TrackBar* shredTimes = nullptr;      // the Options' "How manu times to shred files"
    TrackTargets targets;
};

inline constexpr wchar_t kSettingsRoot[] = L"Software\\Sweepora";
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

    // True from the start to the end of a run (also while a run started inside another one goes on).
    bool EraseRunning() const noexcept { return depth_ > 0; }
    TrackTargets& Targets() noexcept { return parts_.targets; }

    // Every box of the four panels in catalogue order, checked or not.
    std::vector<ui::CheckBox*> AllBoxes() const;

    // The text of a "Clear All History" balloon: the caption padded with blanks to 100 characters.
    static std::wstring TaskBalloonText(const std::wstring& caption);

private:
    void PrepareRun();
    // The end steps that only the outermost run takes; true when this was the outermost run.
    bool LeaveRun();
    void RestoreTrayItems() const;

    TEraseRunParts parts_;
    int depth_ = 0;
};

}  // namespace sweepora

#pragma once
// The main window: banner, group bar, client panel that hosts one window at a time in front, status bar,
// and the tray icon with its menu. It owns the program's shared objects and turns the group bar's and the
// tray menu's commands into actions on the other windows.
#include <functional>
#include <utility>
#include <vector>

#include "engine/Dustvane.h"
#include "options/Schedule.h"
#include "ui/GroupBar.h"
#include "ui/Panel.h"
#include "ui/PopupMenu.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "ui/Window.h"
#include "ui/WindowFit.h"

namespace sweepora {

class TProgram;

// The main window's class name: one per running copy, which is how the uninstaller finds a running copy.
inline constexpr wchar_t kMainWindowClass[] = L"TfrmMain";
// The main window's placements are kept in the settings key as "MainWindowPlacement <monitor>" and
// "MainWindowMonitor".
inline constexpr wchar_t kPlacementStem[] = L"MainWindow";

class TfrmMain : public ui::Window {
public:
    // The other windows are reached through program; they are created after this one.
    explicit TfrmMain(TProgram& program);

    ui::GroupBar GBar;
    ui::Panel panMain;  // hosts the panels, the erase list and the tools
    ui::StatusBar StatusBar1;
    ui::TrayIcon TrayIcon1;
    ui::PopupMenu PopupMenu1;  // the tray menu
    ui::MenuItem& ShowSweepora1;
    ui::MenuItem& ClearSelected2;
    ui::MenuItem& ClearAllHistory1;
    ui::MenuItem& CancelErasing1;
    ui::MenuItem& CookieKeeper1;
    ui::MenuItem& CheckForUpdates1;
    ui::MenuItem& ShutdownSweepora1;
    // The browser-close poll of the schedule, every 2000 ms while "Erase when Browser is closed" is checked.
    ui::Timer TimerApp{kBrowserPollInterval};

    // The cleaning engine of the erase runs.
    TDustvane Dustvane1;

    // Raised by the junk remover while it scans.
    bool JunkScanRunning = false;
    // True during an erase run.
    bool EraseRunning() const;
    // The remembered placement was maximised: the window is to be shown so (SW_SHOWMAXIMIZED).
    bool OpensMaximized() const noexcept { return opensMaximized_; }
    // The window last brought to front by HostPanel.
    ui::Window* HostedWindow() const noexcept { return hosted_; }

    // Opens the keep-list editor showing a source first (0 IE cookies, 1 Firefox cookies, 2 IE typed
    // addresses); bound by the program to the keep-list editor.
    std::function<void(int startSource)> OpenKeepListEditor;

    // Embeds window in panel and brings it to the front; windows hosted earlier stay behind it.
    void HostPanel(ui::Panel& panel, ui::Window* window);
    // True, after telling the user, while the junk remover scans.
    bool RefuseWhileScanning();

    void RebuildEraseList();
    void RunEraseList();
    void RunAllTracks();
    // The outermost erase run has ended: an exit confirmed during it goes ahead now.
    void RunsEnded();
    // Shreds the user's Recycle Bin files of every fixed drive (the first step of its track); true when
    // nothing the bin holds stays unshredded.
    bool ShredRecycleBinItems();
    void LoadPanelSelections();
    void SavePanelSelections();
    // A question before an erase run, in a task dialog (with "Don't ask again" when dontAskAgain is given);
    // true for yes.
    bool AskYesNo(const std::wstring& question, bool* dontAskAgain);
    // "Show all programs" on any panel: every panel shows the choice, which is stored.
    void ShowAllPrograms(bool showAll);
    // Turns the Options into effects: browser watch, autorun entry, home page guard, scheduled erase; an
    // error there is shown and the rest goes on.
    void ApplyOptions();

    // The start-up sequence, run by the creation of the last window.
    void StartUpSequence(bool startedWithParameters);

    // Group bar.
    void RzGroup1Items0Click();  // "Start Erasing"
    void pEncryptItems0Click();  // "Browsers"
    void MoreBrowsersClick();    // "More Browsers"
    void pEncryptItems1Click();  // "Windows"
    void pEncryptItems2Click();  // "MS Office"
    void pEncryptItems3Click();  // "Applications"
    void pEncryptItems4Click();  // "More Applications"
    void pSettingsItems0Click();  // "Options"
    void RzGroup2Items0Click();  // "Junk Remover"
    void RzGroup2Items1Click();  // "Startup Manager"
    void RzGroup2Items2Click();  // "Wipe Free Space"
    void pHelpItems0Click();  // "Online Help"
    void pHelpItems1Click();  // "Check for updates"
    void pHelpItems2Click();  // "Home Page"
    void pHelpItems3Click();  // "About"

    // Tray.
    void TrayIcon1Click();
    void ShowSweepora1Click();
    void ClearSelected2Click();
    void ClearAllHistory1Click();
    void CancelErasing1Click();
    void CookieKeeper1Click();
    void CheckForUpdates1Click();
    void ShutdownSweepora1Click();

    void StatusBar1Click();
    // Asks the user; true lets the window close.
    bool FormCloseQuery();
    void FormClose();
    // Program end, before the windows go: a window shown modally is closed as its close box would (the
    // user's edits kept), the Options are written back when never shown, and the home page guard is asked
    // to end.
    void FormDestroy();

protected:
    void FormShow() override;
    bool TranslateKey(const MSG& message) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized(ui::SizeChange change) override;
    std::optional<SIZE> MinimumSize() const override;

private:
    // At the remembered placement where it still fits the monitors present, else at the opening size.
    void PlaceAtOpening();
    void BuildGroupBar();
    // The panels grey the tracks of programs not found, unless showAll.
    void ShowFoundPrograms(bool showAll);
    void LayOut() const;
    void Close();
    // The close after the confirmation: stores the selections and ends the program.
    void FinishClose();
    // Destroys the window and ends the message loop.
    void EndProgram();

    TProgram& program_;
    bool opensMaximized_ = false;
    bool closing_ = false;  // the exit is confirmed (it waits for a run to end) or done
    ui::Window* hosted_ = nullptr;
    // Each page the bar leads to, with its group and item there.
    std::vector<std::pair<ui::Window*, std::pair<int, int>>> pages_;
    int panelsGroup_ = -1;  // the group bar's "Eraser Panels"
};

}  // namespace sweepora

/*
 * Runs the main window: a group bar on the left chooses which page the panel on the right hosts,
 * and a tray menu offers the main commands while the window is hidden. BuildGroupBar records the
 * place of each page in pages_, which HostPanel later searches to move the bar's mark, so the bar
 * is built before a page is hosted. Erasing itself is handed to program_.Eraser. Leaving runs from
 * Close to FinishClose and EndProgram, with a detour through RunsEnded and a posted message while
 * an erase is running; closing_ ties these steps together.
 */
#include "app/MainForm.h"

#include <algorithm>

#include "SweeporaVersion.h"

#include "app/PanelSelections.h"
#include "app/Program.h"
#include "support/WebSite.h"
#include "erase/RecommendedTracks.h"
#include "erase/RecycleBin.h"
#include "options/Policy.h"
#include "support/FileVersion.h"
#include "support/ProgramFlags.h"
#include "support/Registry.h"
#include "ui/Dialogs.h"
#include "ui/Dpi.h"
#include "ui/ErrorReport.h"
#include "ui/Modal.h"
#include "ui/PlacementStore.h"
#include "ui/ShellOpen.h"

namespace sweepora {

namespace {

// Posted when the erase run that held up a confirmed exit has ended.
constexpr UINT WM_FINISHCLOSE = WM_APP + 1;

constexpr int kWidth = 705;
constexpr int kHeight = 571;
// Laid out for its first size; below the minimum the hosted windows scroll in their panel.
constexpr ui::WindowSizes kSizes{{kWidth, kHeight}, {560, 400}};
constexpr int kGroupBarWidth = 171;

// Returns the new item, not the separator, so that a reference member can be bound to it in the
// constructor's initializer list.
ui::MenuItem& AfterSeparator(ui::PopupMenu& menu, const wchar_t* caption) {
    menu.AddSeparator();
    return menu.Add(caption);
}

// With LR_SHARED the system owns the icon, so nobody here destroys the handle.
HICON ProgramIcon(int size) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

// The menu items are references to what Add returns, so initializing them also fills the menu.
// Members are initialized in the order the class declares them, not in the order of this list:
// that declaration order decides the order of the menu, and PopupMenu1 must come before the items.
TfrmMain::TfrmMain(TProgram& program)
    : ShowSweepora1(PopupMenu1.Add(L"Show Sweepora")),
      ClearSelected2(AfterSeparator(PopupMenu1, L"Clear Selected")),
      ClearAllHistory1(PopupMenu1.Add(L"Clear All History")),
      CancelErasing1(PopupMenu1.Add(L"Cancel Erasing...")),
      CookieKeeper1(AfterSeparator(PopupMenu1, L"Keep Items")),
      CheckForUpdates1(PopupMenu1.Add(L"Check For Updates")),
      ShutdownSweepora1(AfterSeparator(PopupMenu1, L"Shutdown Sweepora")),
      program_(program) {
    ui::WindowSpec layout;
    layout.className = kMainWindowClass;
    layout.caption = L"Sweepora";
    layout.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.icon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    CreateFromSpec(layout);
    PlaceAtOpening();

    // The heights of 400 here and for panMain are provisional; LayOut replaces them below, once
    // the status bar exists and its height can be subtracted.
    GBar.Create(Handle(), 0, 0, kGroupBarWidth, 400, L"Commands");
    BuildGroupBar();
    panMain.Create(Handle(), kGroupBarWidth, 0, 518, 400, ui::Surface::Window);
    StatusBar1.Create(Handle(), {{150, L"  Sweepora v" SWEEPORA_PRODUCT_VERSION_TEXT}, {70, L"  Visit us at:"}, {200, WebAddress()}});
    StatusBar1.OnClick = [this] { StatusBar1Click(); };
    LayOut();

    ShowSweepora1.onClick = [this] { ShowSweepora1Click(); };
    ClearSelected2.onClick = [this] { ClearSelected2Click(); };
    ClearAllHistory1.onClick = [this] { ClearAllHistory1Click(); };
    CancelErasing1.onClick = [this] { CancelErasing1Click(); };
    CookieKeeper1.onClick = [this] { CookieKeeper1Click(); };
    CheckForUpdates1.onClick = [this] { CheckForUpdates1Click(); };
    ShutdownSweepora1.onClick = [this] { ShutdownSweepora1Click(); };
    TrayIcon1.SetPopupMenu(&PopupMenu1);
    TrayIcon1.OnClick = [this] { TrayIcon1Click(); };
    TrayIcon1.Create(ProgramIcon(GetSystemMetrics(SM_CXSMICON)), L"Sweepora");
}

// Gives the window its bounds but does not show it. What was remembered is matched against the
// monitors present now, and an empty rectangle leads to the default size in the middle of the
// screen.
void TfrmMain::PlaceAtOpening() {
    const std::vector<ui::MonitorArea> monitors = ui::PresentMonitors();
    std::vector<ui::WindowPlacement> remembered;
    std::wstring lastMonitor;
    try {
        remembered = ui::ReadPlacements(kSelectionsKey, kPlacementStem, monitors);
        lastMonitor = ui::ReadLastMonitor(kSelectionsKey, kPlacementStem);
    } catch (...) {
        // Unreadable: the window opens as at a first start.
    }
    ui::WindowPlacement placement = ui::PlacementToUse(remembered, lastMonitor, kSizes, monitors, Dpi());
    const RECT& r = placement.bounds;
    if (r.right <= r.left || r.bottom <= r.top) {  // no monitor was listed
        SetBounds(0, 0, kWidth, kHeight);
        CenterOnScreen();
        return;
    }
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos sets only the normal bounds, so the maximized state is kept apart for the first
    // Show.
    opensMaximized_ = placement.maximized;
}

void TfrmMain::BuildGroupBar() {
    // The pages the bar marks as current while they are on show.
    auto page = [this](int group, const wchar_t* caption, ui::Window& window, void (TfrmMain::*click)(),
                       SHSTOCKICONID icon) {
        GBar.AddItem(group, caption, [this, click] { (this->*click)(); }, icon);
        // The new item is the last of its group, so its index is the item count less one: after
        // "Windows" the panels group holds three items and the index is 2. This has to follow
        // AddItem.
        pages_.push_back({&window, {group, static_cast<int>(GBar.Groups()[group].items.size()) - 1}});
    };
    int actions = GBar.AddGroup(L"Actions");
    page(actions, L"Start Erasing", program_.frmStart, &TfrmMain::RzGroup1Items0Click, SIID_DELETE);
    int panels = panelsGroup_ = GBar.AddGroup(L"Eraser Panels");
    page(panels, L"Browsers", program_.frmBrowsers, &TfrmMain::pEncryptItems0Click, SIID_WORLD);
    page(panels, L"More Browsers", program_.frmMoreBrowsers, &TfrmMain::MoreBrowsersClick, SIID_MYNETWORK);
    page(panels, L"Windows", program_.frmWindows, &TfrmMain::pEncryptItems1Click, SIID_DESKTOPPC);
    page(panels, L"MS Office", program_.frmOffice, &TfrmMain::pEncryptItems2Click, SIID_DOCASSOC);
    page(panels, L"Applications", program_.frmApp, &TfrmMain::pEncryptItems3Click, SIID_APPLICATION);
    page(panels, L"More Applications", program_.frmRules, &TfrmMain::pEncryptItems4Click, SIID_SOFTWARE);
    int options = GBar.AddGroup(L"Options");
    GBar.AddItem(options, L"Options", [this] { pSettingsItems0Click(); }, SIID_SETTINGS);
    // A tool a policy hides has no item; with all three hidden the group goes too.
    const Policy policy = Policy::Read();
    // A hidden tool also gets no entry in pages_, so HostPanel finds no item to mark if its window
    // is hosted all the same.
    const bool junk = !policy.Switched(policy::kHideJunkRemover), startup = !policy.Switched(policy::kHideStartupManager),
               wipe = !policy.Switched(policy::kHideWipeFreeSpace);
    if (junk || startup || wipe) {
        int tools = GBar.AddGroup(L"Tools");
        if (junk) page(tools, L"Junk Remover", program_.frmJunk, &TfrmMain::RzGroup2Items0Click, SIID_RECYCLER);
        if (startup) page(tools, L"Startup Manager", program_.frmStartup, &TfrmMain::RzGroup2Items1Click, SIID_AUTOLIST);
        if (wipe) page(tools, L"Wipe Free Space", program_.frmWipe, &TfrmMain::RzGroup2Items2Click, SIID_DRIVEFIXED);
    }
    int help = GBar.AddGroup(L"Help");
    GBar.AddItem(help, L"Online Help", [this] { pHelpItems0Click(); }, SIID_HELP);
    GBar.AddItem(help, L"Check for updates", [this] { pHelpItems1Click(); }, SIID_SHIELD);
    GBar.AddItem(help, L"Home Page", [this] { pHelpItems2Click(); }, SIID_LINK);
    GBar.AddItem(help, L"About", [this] { pHelpItems3Click(); }, SIID_INFO);
}

// The status bar is moved first because its height limits the other two. The panel takes the width
// that the bar leaves: a client width of 689 gives 689 - 171 = 518.
void TfrmMain::LayOut() const {
    RECT client = ClientRect();
    StatusBar1.ParentResized();
    int bottom = client.bottom - StatusBar1.Height();
    GBar.SetBounds(0, 0, kGroupBarWidth, bottom);
    panMain.SetBounds(kGroupBarWidth, 0, client.right - kGroupBarWidth, bottom);
}

bool TfrmMain::EraseRunning() const { return program_.Eraser.EraseRunning(); }

// With a null window only hosted_ is cleared; the panel and the bar's mark stay as they are. A
// window without an entry in pages_ is hosted too, and the bar is then given -1, -1 in place of an
// item.
void TfrmMain::HostPanel(ui::Panel& panel, ui::Window* window) {
    hosted_ = window;
    if (!window) return;
    panel.Host(*window);
    const auto page = std::find_if(pages_.begin(), pages_.end(), [window](const auto& p) { return p.first == window; });
    if (page != pages_.end()) GBar.SetCurrentItem(page->second.first, page->second.second);
    else GBar.SetCurrentItem(-1, -1);
}

// Returns true when the caller must stop; the user has then already seen the message, so callers
// just return.
bool TfrmMain::RefuseWhileScanning() {
    if (!JunkScanRunning) return false;
    ui::ShowMessage(L"Stop scanning files before you continue.", ui::MessageIcon::Information);
    return true;
}

void TfrmMain::RebuildEraseList() { program_.Eraser.RebuildEraseList(); }
void TfrmMain::RunEraseList() { program_.Eraser.RunEraseList(); }
void TfrmMain::RunAllTracks() { program_.Eraser.RunAllTracks(); }
bool TfrmMain::ShredRecycleBinItems() { return ShredRecycleBin(Dustvane1); }
void TfrmMain::LoadPanelSelections() {
    // The qualification is needed: inside the class the bare name finds this member, which takes
    // no arguments. SavePanelSelections does the same.
    sweepora::LoadPanelSelections(program_.Panels());
    ShowFoundPrograms(program_.Settings.showAllPrograms);
}

bool TfrmMain::AskYesNo(const std::wstring& question, bool* dontAskAgain) {
    return ui::CurrentDialogs().ShowQuestion(question, ui::MessageIcon::Warning, ui::MessageButtons::YesNo,
                                             dontAskAgain) == ui::MessageAnswer::Yes;
}

// Each panel asks the callback about its track ids, so the knowledge of what is installed stays in
// program_.Installed. This changes the view only; ShowAllPrograms also stores the choice.
void TfrmMain::ShowFoundPrograms(bool showAll) {
    for (TEraserPanel* panel : program_.Panels())
        panel->ShowFound([this](int trackId) { return program_.Installed.Found(trackId); }, showAll);
}

void TfrmMain::ShowAllPrograms(bool showAll) {
    ShowFoundPrograms(showAll);
    program_.Settings.showAllPrograms = showAll;
    StoreOptions(program_.Settings);
}
void TfrmMain::SavePanelSelections() { sweepora::SavePanelSelections(program_.Panels()); }
void TfrmMain::ApplyOptions() {
    try {
        program_.Schedule.ApplyOptions();
    } catch (...) {
        // Shown (a scheduled erase's task that could not be registered); the start or the window goes on.
        ui::ReportCurrentException();
    }
}

// Ticks are settled before the erase list is rebuilt, and the list is rebuilt before it can be
// run. A start without parameters asks for the window to be shown; a start with parameters leaves
// ShowMainForm alone and erases at once if eraseOnWindowsStart is set.
void TfrmMain::StartUpSequence(bool startedWithParameters) {
    // The first start: the recommended tracks stand where no stored tick says otherwise.
    if (!HasStoredSelection()) {
        const TrackSelection recommended = RecommendedSelection(program_.Installed);
        // Sets every box, unticking those that are not recommended, so no earlier state of a box
        // shows through.
        for (TEraserPanel* panel : program_.Panels())
            for (auto& box : panel->CheckBoxes()) box.SetChecked(recommended.Contains(box.Tag));
    }
    LoadPanelSelections();
    ApplyOptions();
    HostPanel(panMain, &program_.frmStart);
    RebuildEraseList();
    if (!startedWithParameters) {
        program_.ShowMainForm = true;
    } else if (program_.Settings.eraseOnWindowsStart) {
        try {
            RunEraseList();
        } catch (...) {
            // Reported as any run's error; the program goes on with its tray icon, guard and watch.
            ui::ReportCurrentException();
        }
    }
}

void TfrmMain::FormShow() {
    LoadPanelSelections();
    ApplyOptions();
    // The second call decides what stays on show: the start page replaces the junk page, and the
    // mark moves with it.
    HostPanel(panMain, &program_.frmJunk);
    HostPanel(panMain, &program_.frmStart);
}

void TfrmMain::RzGroup1Items0Click() {
    if (RefuseWhileScanning()) return;
    program_.frmStart.ResetStatuses();
    HostPanel(panMain, &program_.frmStart);
}

void TfrmMain::pEncryptItems0Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmBrowsers);
}

void TfrmMain::MoreBrowsersClick() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmMoreBrowsers);
}

void TfrmMain::pEncryptItems1Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmWindows);
}

void TfrmMain::pEncryptItems2Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmOffice);
}

void TfrmMain::pEncryptItems3Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmApp);
}

void TfrmMain::pEncryptItems4Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmRules);
}

// The options open as a modal window over the main one, so the hosted page and the bar's mark do
// not change.
void TfrmMain::pSettingsItems0Click() {
    if (!RefuseWhileScanning()) ui::ShowModal(program_.frmOptions);
}

void TfrmMain::RzGroup2Items0Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmJunk);
}

void TfrmMain::RzGroup2Items1Click() {
    if (RefuseWhileScanning()) return;
    HostPanel(panMain, &program_.frmStartup);
}

void TfrmMain::RzGroup2Items2Click() {
    if (!RefuseWhileScanning()) HostPanel(panMain, &program_.frmWipe);
}

void TfrmMain::pHelpItems0Click() { ui::ShellOpen(WebPage(L"onlinehelp.php")); }

void TfrmMain::pHelpItems1Click() {
    // The version sent is read from the running program's own file, not from the text compiled
    // into the status bar.
    ui::ShellOpen(WebPage(L"csupdate.php?ver=" + FileVersionText(ProgramFilePath())));
}

void TfrmMain::pHelpItems2Click() { ui::ShellOpen(WebPage()); }

void TfrmMain::pHelpItems3Click() { ui::ShowModal(program_.frmAbout); }

void TfrmMain::TrayIcon1Click() {
    if (Visible()) {
        Hide();
    } else {
        ShowSweepora1Click();
    }
}

void TfrmMain::ShowSweepora1Click() {
    // Minimizing hides the window while it is still iconic (see Resized). SW_SHOW would bring it
    // back minimized, hence SW_RESTORE in that case.
    Show(IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(Handle());
}

void TfrmMain::ClearSelected2Click() {
    // Checked here although the next call checks too: that one returns nothing, so a refusal
    // inside it would not keep btnStartClick from starting the erase.
    if (RefuseWhileScanning()) return;
    RzGroup1Items0Click();
    program_.frmStart.btnStartClick();
}

void TfrmMain::ClearAllHistory1Click() {
    if (!RefuseWhileScanning()) program_.Eraser.StartAllTracks();
}

// Only raises a flag and returns at once; a running erase ends itself after the item in hand.
void TfrmMain::CancelErasing1Click() { CancelRequested = true; }

void TfrmMain::CookieKeeper1Click() {
    // The editor opens through a callable that may be empty; then the click does nothing.
    if (OpenKeepListEditor) OpenKeepListEditor(0);
}

// The tray's "Check For Updates" does what the group bar's does.
void TfrmMain::CheckForUpdates1Click() { pHelpItems1Click(); }

void TfrmMain::ShutdownSweepora1Click() { Close(); }

void TfrmMain::StatusBar1Click() { ui::ShellOpen(WebPage()); }

bool TfrmMain::FormCloseQuery() {
    // Long enough to wrap: a box sized to one short line has its last letters cut under some fonts.
    return ui::CurrentDialogs().ShowQuestion(L"Are you sure you want to exit application?\n\nUntil Sweepora is "
                                             L"started again, nothing erases on its own and the home page is not "
                                             L"guarded.",
                                             ui::MessageIcon::Confirmation,
                                             ui::MessageButtons::YesNo) == ui::MessageAnswer::Yes;
}

// Needs the window to exist, since the placement is read from its handle. An exception from any
// step goes to FinishClose, and what was stored before it stays stored.
void TfrmMain::FormClose() {
    SavePanelSelections();
    ui::StorePlacement(kSelectionsKey, kPlacementStem, ui::PlacementOf(Handle(), Dpi()));
    // The form storage's mark; nothing reads it for a purpose.
    TRegistry registry;
    registry.OpenKey(kSelectionsKey, true);
    registry.WriteInteger(L"FormVersion", 0);
}

void TfrmMain::Close() {
    if (closing_ || !Handle()) return;  // asked once; the program is ending already
    if (!FormCloseQuery()) return;
    // Set before the test for a running erase, because RunsEnded and WM_FINISHCLOSE act only when
    // it is true. A "No" to the question leaves it false, so the user can be asked again later.
    closing_ = true;
    if (EraseRunning()) {
        // The run stops after the item in hand; the close follows its end (RunsEnded).
        CancelRequested = true;
        return;
    }
    FinishClose();
}

void TfrmMain::RunsEnded() {
    // Posted rather than called, so that the window is destroyed from the message queue and not
    // inside the call that reports the end of the run.
    if (closing_ && Handle()) PostMessageW(Handle(), WM_FINISHCLOSE, 0, 0);
}

void TfrmMain::FinishClose() {
    try {
        FormClose();
    } catch (...) {
        // The selections could not be stored: say so and stay open.
        closing_ = false;
        ui::ReportCurrentException();
        return;
    }
    FormDestroy();
    EndProgram();
}

void TfrmMain::EndProgram() {
    // Repeated for the end of a session, which gets here without passing through Close.
    closing_ = true;
    Destroy();
    PostQuitMessage(0);  // closing the main window ends the program
}

// Runs before Destroy on both ways out, while the main window still exists: open modal windows are
// closed first, then the options and the home page guard are shut down.
void TfrmMain::FormDestroy() {
    ui::CloseModalWindows();
    program_.frmOptions.FormDestroy();
    program_.HomeGuard.Terminate();
}

void TfrmMain::Resized(ui::SizeChange change) {
    // A minimized window has an empty client area; LayOut would give the panel a width of 0 - 171
    // = -171.
    if (change == ui::SizeChange::Minimized)
        Hide();  // into the tray
    else
        LayOut();
}

// Never larger than the screen's work area, so that the window can always be made to fit it.
std::optional<SIZE> TfrmMain::MinimumSize() const {
    SIZE least = ui::MinimumTrackSize(kSizes, ui::WorkAreaOf(Handle()), Dpi());
    // The least size arrives in pixels and is turned back into the unscaled units of kSizes: at
    // 144 dpi, 840 pixels become 560.
    return SIZE{ui::Unscale(least.cx, Dpi()), ui::Unscale(least.cy, Dpi())};
}

bool TfrmMain::TranslateKey(const MSG& message) {
    // Ctrl+Tab and Ctrl+Shift+Tab go round the eraser panels, wherever the focus is.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        // The key counts as handled even when a scan refuses the change, so it does not also move
        // the focus. A negative GetKeyState means the key is down.
        if (!RefuseWhileScanning()) GBar.CycleGroup(panelsGroup_, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return true;
    }
    return Window::TranslateKey(message);
}

LRESULT TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Returning 0 keeps the default handling from destroying the window before the user has
        // confirmed.
        case WM_CLOSE: Close(); return 0;
        case WM_FINISHCLOSE:
            // Tested again on arrival: the close may have been given up, or another run begun,
            // since the message was posted. The end of that run posts a new one.
            if (closing_ && !EraseRunning()) FinishClose();
            return 0;
        case WM_QUERYENDSESSION: return program_.Schedule.WMQueryEndSession();
        case WM_ENDSESSION:
            // A zero wParam means the session goes on after all, so nothing is torn down.
            // Otherwise there is no question and no waiting for a run, as Windows may end the
            // process once this returns.
            if (wParam) {  // the session ends, and the program with it
                FormDestroy();
                EndProgram();
            }
            return 0;
        case WM_HOMEPAGECHANGED: program_.HomeGuard.WMHomePageChanged(); return 0;
        default: return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace sweepora

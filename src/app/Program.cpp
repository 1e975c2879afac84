#include "app/Program.h"

#include <shellapi.h>

#include "erase/RunLog.h"
#include "keeper/CookiesForm.h"
#include "shred/ShredSettings.h"

namespace sweepora {

TProgram::TProgram(bool startedWithParameters)
    : frmMain(*this),
      frmRules(rules::ProgramRules()),
      frmAbout(frmMain.Handle()),
      frmOptions(frmMain.Handle(), Settings),
      Eraser({.panels = {&frmBrowsers, &frmMoreBrowsers, &frmWindows, &frmOffice, &frmApp, &frmRules},
              .list = &frmStart,
              .enableGroupBar = [this](bool enabled) { frmMain.GBar.SetEnabled(enabled); },
              .showRunMenu =
                  [this](bool running) {
                      frmMain.ClearSelected2.visible = !running;
                      frmMain.ClearAllHistory1.visible = !running;
                      frmMain.CancelErasing1.visible = running;
                  },
              .showBalloon =
                  [this](const std::wstring& title, const std::wstring& text, unsigned time) {
                      frmMain.TrayIcon1.ShowBalloon({title, text, ui::BalloonIcon::Information, time});
                  },
              .hideBalloon = [this] { frmMain.TrayIcon1.HideBalloon(); },
              .shredSettings = [this] { return Settings.Shred(); },
              .targets = {.engine = &frmMain.Dustvane1,
                          .shredRecycleBinItems = [this] { return frmMain.ShredRecycleBinItems(); }},
              .runsEnded = [this] { frmMain.RunsEnded(); },
              .trackFound = [this](int trackId) { return Installed.Found(trackId); },
              .askBeforeErase = [this] { return Settings.askBeforeErase; },
              .stopAskingBeforeErase = [this] { StopAskingBeforeErase(); },
              .closeBrowsersChoice = [this] { return Settings.closeBrowsers; },
              .askYesNo = [this](const std::wstring& question,
                                 bool* dontAskAgain) { return frmMain.AskYesNo(question, dontAskAgain); },
              .browserCloseWait = kBrowserCloseWait}),
      HomeGuard(Settings,
                [this](const std::wstring& title, const std::wstring& text) {
                    frmMain.TrayIcon1.ShowBalloon({title, text, ui::BalloonIcon::Warning, kHomePageBalloonTime});
                }),
      Schedule({.options = &Settings,
                .guard = &HomeGuard,
                .mainWindow = frmMain.Handle(),
                .runEraseList = [this] { frmMain.RunEraseList(); },
                .eraseRunning = [this] { return frmMain.EraseRunning(); },
                .pollBrowsers = [this](bool on) { frmMain.TimerApp.SetEnabled(on); }}),
      frmStartup([this, startedWithParameters] { frmMain.StartUpSequence(startedWithParameters); }) {
    frmMain.TimerApp.OnTimer = [this] { Schedule.TimerAppTimer(); };
    for (TEraserPanel* panel : Panels()) panel->ShowAllProgramsClick = [this](bool all) { frmMain.ShowAllPrograms(all); };
    frmOptions.ApplyOptions = [this] { frmMain.ApplyOptions(); };
    frmJunk.SetJunkScanRunning = [this](bool running) { frmMain.JunkScanRunning = running; };
    // The junk removal shreds with the stored Options, as an erase run does.
    frmJunk.CopyShredSettings = [this] { ApplyShredSettings(Settings.Shred()); };
    frmWipe.OptionsPasses = [this] { return Settings.Shred().passes; };
    frmWipe.StartRunLog = [] {
        auto log = std::make_shared<RunLog>(L"wipe");
        return [log](const std::wstring& line) { log->Write(line); };
    };
    frmMain.OpenKeepListEditor = [this](int startSource) {
        OpenKeepListEditor(frmMain.Handle(), frmMain.Dustvane1, startSource);
    };
    frmBrowsers.OpenKeepListEditor = [this](int startSource) {
        if (frmMain.OpenKeepListEditor) frmMain.OpenKeepListEditor(startSource);
    };
}

void TProgram::StopAskingBeforeErase() {
    Settings.askBeforeErase = false;
    try {
        StoreOptions(Settings);
    } catch (...) {
        // Not stored: the program does not ask again until it ends.
    }
}

// The program's name counts as the first argument: alone it gives 1 and false, while with
// "-hidden" the count is 2 and the answer true.
bool CommandLineHasParameters() {
    int count = 0;
    if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) LocalFree(arguments);
    return count > 1;
}

}  // namespace sweepora

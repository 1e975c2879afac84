#include "app/Program.h"

#include <shellapi.h>

#include "erase/RunLog.h"
#include "keeper/CookiesForm.h"
#include "shred/ShredSettings.h"

namespace sweepora {

TProgram::TProgram(bool startedWithParameters)
    : frmMain(*this),
      frmAbout(frmMain.Handle()),
      frmOptions(frmMain.Handle(), Settings),
      Eraser({.panels = {&frmBrowsers, &frmMoreBrowsers, &frmWindows, &frmOffice, &frmApp},
              .list = &frmStart,
              .groupBar = &frmMain.GBar,
              .tray = &frmMain.TrayIcon1,
              .clearSelected = &frmMain.ClearSelected2,
              .clearAllHistory = &frmMain.ClearAllHistory1,
              .cancelErasing = &frmMain.CancelErasing1,
              .shredSettings = [this] { return Settings.Shred(); },
              .targets = {.engine = &frmMain.Dustvane1,
                          .shredRecycleBinItems = [this] { frmMain.ShredRecycleBinItems(); }},
              .runsEnded = [this] { frmMain.RunsEnded(); }}),
      HomeGuard(Settings, frmMain.TrayIcon1),
      Schedule({.options = &Settings,
                .guard = &HomeGuard,
                .mainWindow = frmMain.Handle(),
                .runEraseList = [this] { frmMain.RunEraseList(); },
                .eraseRunning = [this] { return frmMain.EraseRunning(); }}),
      frmStartup([this, startedWithParameters] { frmMain.StartUpSequence(startedWithParameters); }) {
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

bool CommandLineHasParameters() {
    int count = 0;
    if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) LocalFree(arguments);
    return count > 1;
}

}  // namespace sweepora

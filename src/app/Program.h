#pragma once
// Every window of the program, created once, hidden, in the start order; the creation of the last one
// runs the start-up sequence. The keep-list editor is not among them: it is created on demand.
#include "app/AboutForm.h"
#include "app/MainForm.h"
#include "app/PanelSelections.h"
#include "erase/EraseListForm.h"
#include "erase/EraseRuns.h"
#include "erase/EraserPanels.h"
#include "erase/InstalledPrograms.h"
#include "junk/JunkForm.h"
#include "options/HomePageGuard.h"
#include "options/OptionsForm.h"
#include "options/OptionsStorage.h"
#include "options/Schedule.h"
#include "rules/RulesPanel.h"
#include "startup/StartupForm.h"
#include "wipe/WipeForm.h"

namespace sweepora {

class TProgram {
public:
    // startedWithParameters: the command line held at least one parameter (the autorun entry passes
    // "-hidden"); the main window then stays hidden.
    explicit TProgram(bool startedWithParameters);
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Whether the main window is to be shown when the message loop starts; set by the start-up sequence.
    bool ShowMainForm = false;

    Options Settings;  // the Options, shown and stored by frmOptions
    InstalledPrograms Installed;  // which tracks' programs are there, looked at once at start
    TfrmMain frmMain;
    TfrmBrowsers frmBrowsers;
    TfrmMoreBrowsers frmMoreBrowsers;
    TfrmWindows frmWindows;
    TfrmJunk frmJunk;
    TfrmOffice frmOffice;
    TfrmApp frmApp;
    TfrmRules frmRules;  // the community rules' tracks, read at start
    TfrmStart frmStart;
    TfrmAbout frmAbout;
    TfrmOptions frmOptions;
    TEraseRuns Eraser;  // the erase list and runs of the main window
    THomePageGuard HomeGuard;  // the main window's home page guard
    TSchedule Schedule;  // what the Options turn into: autorun entry, browser watch, session end
    TfrmWipe frmWipe;
    TfrmStartup frmStartup;

    // "Don't ask again" before erasing what cannot come back: the Options say so, and are stored.
    void StopAskingBeforeErase();

    EraserPanels Panels() { return {&frmBrowsers, &frmMoreBrowsers, &frmWindows, &frmOffice, &frmApp, &frmRules}; }
};

// Whether the running program's command line holds any parameter.
bool CommandLineHasParameters();

}  // namespace sweepora

#include <windows.h>
#include <ole2.h>

#include "app/Program.h"
#include "rules/CommunityRules.h"
#include "support/Environ.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/ProcessMessages.h"
#include "ui/SingleInstance.h"
#include "wipe/LeftoverWipeFolders.h"

namespace {
constexpr unsigned long kInstanceIdentity = 11246565;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace sweepora;
    // A second copy ends before it creates any window.
    ui::SingleInstance instance(kInstanceIdentity);
    if (!instance.IsFirst()) return 0;
    try {
        // The environment snapshot is taken before any window exists. The debug privilege is not enabled:
        // nothing the program does needs it.
        ProcessEnvironment();
        // What a wipe cut short (power loss) left, as its record says, goes before anything else is done.
        RemoveLeftoverWipeFolders();
        OleInitialize(nullptr);
        ui::InitializeCommonControls();
        // Long work reports its progress; here its windows answer meanwhile.
        ui::ProcessMessagesDuringWork();
        rules::ProgramRules();  // the rule tracks join the catalogue before any window reads it
        TProgram program(CommandLineHasParameters());
        if (program.ShowMainForm) program.frmMain.Show(program.frmMain.OpensMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        return ui::RunMessageLoop();
    } catch (...) {
        ui::ReportCurrentException();
        return 1;
    }
}

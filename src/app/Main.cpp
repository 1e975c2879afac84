#include <windows.h>

#include "app/MainForm.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace sweepora;
    try {
        ui::InitializeCommonControls();
        TfrmMain main;
        main.Show(SW_SHOWNORMAL);
        return ui::RunMessageLoop();
    } catch (...) {
        ui::ReportCurrentException();
        return 1;
    }
}

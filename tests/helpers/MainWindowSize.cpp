// Test helper: starts the program's windows as at a normal start (on a scratch registry key), shows the
// main window and writes "<dpi> <width> <height>" of it to a file, then a line "<name> <left> <top> <right>
// <bottom>" for the work area ("work"), the main window ("main") and each dialog as it shows itself, then
// sets the ready event and ends.
//   MainWindowSize <ready event name> <output file>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "app/Program.h"
#include "erase/PreviewForm.h"
#include "junk/AddFilterForm.h"
#include "keeper/CookiesForm.h"
#include "startup/AddEditForm.h"
#include "ui/Application.h"
#include "ui/Dpi.h"
#include "ui/WindowFit.h"

using namespace sweepora;

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) return 2;
    std::wstring eventName = argv[1], output = argv[2];
    LocalFree(argv);
    HKEY scratch = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\SweeporaWindowSize", 0, nullptr, REG_OPTION_VOLATILE,
                    KEY_ALL_ACCESS, nullptr, &scratch, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, scratch);
    ui::InitializeCommonControls();
    {
        TProgram program(false);
        program.Eraser.Targets().engine = nullptr;
        program.frmMain.Show(SW_SHOWNORMAL);
        RECT r{};
        GetWindowRect(program.frmMain.Handle(), &r);
        if (FILE* out = _wfopen(output.c_str(), L"w")) {
            fprintf(out, "%u %ld %ld\n", program.frmMain.Dpi(), r.right - r.left, r.bottom - r.top);
            auto line = [out](const char* name, const RECT& rect) {
                fprintf(out, "%s %ld %ld %ld %ld\n", name, rect.left, rect.top, rect.right, rect.bottom);
            };
            line("work", ui::WorkAreaOf(program.frmMain.Handle()));
            line("main", r);
            HWND owner = program.frmMain.Handle();
            auto shown = [&line](const char* name, const ui::Window& window) {
                window.Show();
                RECT bounds{};
                GetWindowRect(window.Handle(), &bounds);
                line(name, bounds);
                window.Hide();
            };
            shown("about", program.frmAbout);
            shown("options", program.frmOptions);
            TfrmPreview preview(owner);
            shown("preview", preview);
            TfrmCookies keep(owner, program.frmMain.Dustvane1);
            shown("keep-items", keep);
            TfrmAdd filter(owner);
            shown("add-filter", filter);
            TfrmAddEdit startupItem(owner);
            shown("startup-item", startupItem);
            fclose(out);
        }
    }
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(scratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\SweeporaWindowSize");
    if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str())) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    return 0;
}

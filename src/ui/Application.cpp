/*
 * Registers the common control classes and pumps the thread's messages until WM_QUIT or a failure
 * of GetMessageW.
 */
#include "ui/Application.h"

#include <windows.h>
#include <commctrl.h>

#include "ui/ErrorReport.h"
#include "ui/ProcessMessages.h"

namespace sweepora::ui {

void InitializeCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);
}

int RunMessageLoop() {
    MSG message;
    for (;;) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; a plain test for nonzero would go
        // on to dispatch after a failed call.
        if (got == 0 || got == -1) break;
        try {
            DispatchOneMessage(message);
        } catch (...) {
            ReportCurrentException();
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace sweepora::ui

// Every dialog of the program has a title bar with its name, which moves it and shows what it is.
#include <windows.h>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "erase/PreviewForm.h"
#include "junk/AddFilterForm.h"
#include "keeper/CookiesForm.h"
#include "startup/AddEditForm.h"

using namespace sweepora;
using test::ProgramTest;

TEST_F(ProgramTest, EveryDialogHasATitleBarWithItsName) {
    Start();
    HWND owner = Main().Handle();
    TfrmPreview preview(owner);
    TfrmCookies keep(owner, Main().Dustvane1);
    TfrmAdd filter(owner);
    TfrmAddEdit startupItem(owner);
    const struct {
        const char* name;
        const ui::Window& window;
    } dialogs[] = {
        {"about", program->frmAbout}, {"options", program->frmOptions}, {"preview", preview},
        {"keep items", keep},         {"add filter", filter},           {"startup item", startupItem},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        EXPECT_EQ(GetWindowLongW(dialog.window.Handle(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
        EXPECT_FALSE(dialog.window.Caption().empty());
    }
}

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "keeper/CookiesForm.h"

using namespace sweepora;
using test::ProgramTest;

// The tray's "Keep Items" and the Browsers panel's three links open the one editor, created for the
// occasion and shown modally over the main window with its source; it is gone once it closes.
TEST_F(ProgramTest, TheTrayAndTheThreeLinksOpenTheKeepListEditorWithTheirSource) {
    Start();
    struct Shown {
        int source;
        std::wstring lab;
        HWND owner;
    };
    std::vector<Shown> shown;
    modal.onShow = [&](ui::ModalWindow& window) {
        auto editor = dynamic_cast<TfrmCookies*>(&window);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(KeepListEditor(), editor);
        window.Show();  // runs FormShow, which shows the start source
        shown.push_back({editor->StartSource, editor->lab.Text(), GetWindow(window.Handle(), GW_OWNER)});
        editor->btnOkClick();
    };
    Main().CookieKeeper1.Click();
    EXPECT_EQ(KeepListEditor(), nullptr);
    program->frmBrowsers.Label1.OnClick();
    program->frmBrowsers.Label2.OnClick();
    program->frmBrowsers.Label3.OnClick();

    ASSERT_EQ(shown.size(), 4u);
    const std::pair<int, std::wstring> expected[] = {
        {0, L"IE Cookies"}, {0, L"IE Cookies"}, {1, L"Firefox Cookies"}, {2, L"Internet Explorer URLs"}};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].source, expected[i].first);
        EXPECT_EQ(shown[i].lab, expected[i].second);
        EXPECT_EQ(shown[i].owner, Main().Handle());
    }
    EXPECT_EQ(KeepListEditor(), nullptr);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\url_ie"));
}

#include <gtest/gtest.h>

#include "OptionsFixture.h"

using namespace sweepora;
using test::OptionsTest;

namespace {

// The two choices about erasing: the stored ones are shown, and OK stores what the controls say.
TEST_F(OptionsTest, TheEraseQuestionAndTheOpenBrowsersChoiceAreShownAndStored) {
    StoreOption(L"AskBeforeErase", L"False");
    StoreOption(L"cmbCloseBrowsers_ItemIndex", L"2");
    Start();
    TfrmOptions& o = Options();
    EXPECT_EQ(GetParent(o.cmbCloseBrowsers.Handle()), o.PageControl1.Page(TfrmOptions::kSecurityPage).Handle());
    ASSERT_EQ(o.cmbCloseBrowsers.Count(), 3);
    EXPECT_EQ(o.cmbCloseBrowsers.Item(static_cast<int>(CloseBrowsersChoice::Ask)), L"Ask whether to close them");
    EXPECT_EQ(o.cmbCloseBrowsers.Item(static_cast<int>(CloseBrowsersChoice::Always)), L"Close them first");
    EXPECT_EQ(o.cmbCloseBrowsers.Item(static_cast<int>(CloseBrowsersChoice::Never)), L"Leave them open");
    EXPECT_EQ(o.cmbCloseBrowsers.ItemIndex(), 2);
    EXPECT_FALSE(o.chkAskBeforeErase.Checked());

    ShowOptions([&](TfrmOptions& shown) {
        shown.cmbCloseBrowsers.SetItemIndex(static_cast<int>(CloseBrowsersChoice::Always));
        shown.chkAskBeforeErase.SetChecked(true);
        shown.SpeedButton1Click();
    });
    sweepora::Options stored;
    ReadStoredOptions(stored);
    EXPECT_EQ(stored.closeBrowsers, static_cast<int>(CloseBrowsersChoice::Always));
    EXPECT_TRUE(stored.askBeforeErase);
}

}  // namespace

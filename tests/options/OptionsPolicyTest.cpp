// The Options under a policy: a setting a policy sets is in force for the program, shown greyed with
// "Set by your organisation" as its tip, and a close of the window keeps the user's own stored choice.
#include <gtest/gtest.h>

#include "OptionsFixture.h"
#include "common/PolicyValues.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

void Click(const ui::Control& control) { SendMessageW(control.Handle(), BM_CLICK, 0, 0); }

}  // namespace

TEST_F(OptionsTest, EachSettingAPolicySetsIsInForceGreyedWithItsTipAndKeepsTheUsersStoredChoice) {
    struct Case {
        const wchar_t* value;
        DWORD data;
        const wchar_t* storedName;
        const wchar_t* userChoice;  // stored before, and still stored after OK
        const ui::Control& (*control)(const TfrmOptions&);
        std::function<bool(const sweepora::Options&)> inForce;
    } cases[] = {
        {L"ShredMethod", 2, L"cmbShred_ItemIndex", L"1", [](const TfrmOptions& o) -> const ui::Control& { return o.cmbShred; },
         [](const sweepora::Options& o) { return o.shredMethod == 2; }},
        {L"ShredPasses", 4, L"TrackBar1_Position", L"2", [](const TfrmOptions& o) -> const ui::Control& { return o.TrackBar1; },
         [](const sweepora::Options& o) { return o.shredPasses == 4; }},
        {L"EraseOnWindowsStart", 1, L"chkStart_Checked", L"False", [](const TfrmOptions& o) -> const ui::Control& { return o.chkStart; },
         [](const sweepora::Options& o) { return o.eraseOnWindowsStart; }},
        {L"EraseOnShutdown", 0, L"chkShut_Checked", L"True", [](const TfrmOptions& o) -> const ui::Control& { return o.chkShut; },
         [](const sweepora::Options& o) { return !o.eraseOnShutdown; }},
        {L"EraseOnBrowserClose", 1, L"chkBrowserClose_Checked", L"False", [](const TfrmOptions& o) -> const ui::Control& { return o.chkBrowserClose; },
         [](const sweepora::Options& o) { return o.eraseOnBrowserClose; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.value));
        program.reset();
        StoreOption(c.storedName, c.userChoice);
        WritePolicyDword(HKEY_LOCAL_MACHINE, c.value, c.data);
        Start();
        EXPECT_TRUE(c.inForce(Values()));
        ShowOptions([&](TfrmOptions& shown) {
            const ui::Control& control = c.control(shown);
            EXPECT_FALSE(control.Enabled());
            EXPECT_EQ(shown.Tips().TextOf(control), kSetByOrganisation);
            // The settings no policy sets stay the user's.
            EXPECT_TRUE(shown.chkLoad.Enabled());
            EXPECT_EQ(shown.Tips().TextOf(shown.chkLoad), L"");
            Click(shown.chkLoad);
            shown.SpeedButton1Click();
        });
        EXPECT_TRUE(c.inForce(Values()));
        EXPECT_EQ(StoredOption(c.storedName), c.userChoice);
        EXPECT_EQ(StoredOption(L"chkLoad_Checked"), L"True");
        // Taken away, the policy leaves the user's own choice in force and the control free.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPolicyKey);
        ShowOptions([&](TfrmOptions& shown) {
            EXPECT_TRUE(c.control(shown).Enabled());
            EXPECT_EQ(shown.Tips().TextOf(c.control(shown)), L"");
        });
        EXPECT_FALSE(c.inForce(Values()));
        WriteRegString(HKEY_CURRENT_USER, OptionsKeyPath(), L"chkLoad_Checked", L"False");
    }
}

TEST_F(OptionsTest, AControlAPolicyLocksCannotChangeTheSettingEvenWhenWorkedDirectly) {
    WritePolicyDword(HKEY_CURRENT_USER, L"EraseOnShutdown", 1);
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredPasses", 5);
    Start();
    ShowOptions([&](TfrmOptions& shown) {
        shown.chkShut.SetChecked(false);  // as a script or a message could
        shown.TrackBar1.SetPosition(1);
        shown.SpeedButton1Click();
    });
    EXPECT_TRUE(Values().eraseOnShutdown);
    EXPECT_EQ(Values().shredPasses, 5);
    EXPECT_EQ(StoredOption(L"chkShut_Checked"), L"False");  // what the user had: the default
    EXPECT_EQ(StoredOption(L"TrackBar1_Position"), L"1");
}

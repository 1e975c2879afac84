// The main window under a policy: the boxes of tracks always erased are ticked and greyed, those never
// erased unticked and greyed, both with "Set by your organisation" as their tip, whatever the user stored
// or clicks; the erase list follows the policy; and a tool the policy hides is gone from the group bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramFixture.h"
#include "common/PolicyValues.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr int kLocationBar = 1, kCookies = 2, kHistory = 4;

std::vector<std::wstring> ItemsOf(const ui::GroupBar& bar, const std::wstring& group) {
    std::vector<std::wstring> items;
    for (const auto& shown : bar.Groups())
        if (shown.caption == group)
            for (const auto& item : shown.items) items.push_back(item.caption);
    return items;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

bool HasGroup(const ui::GroupBar& bar, const std::wstring& group) {
    return std::any_of(bar.Groups().begin(), bar.Groups().end(), [&](const auto& g) { return g.caption == group; });
}

}  // namespace

TEST_F(ProgramTest, TracksAPolicySetsAreLockedOnTheirPanelWithTheirTipAndTheListFollows) {
    WritePolicyList(HKEY_LOCAL_MACHINE, policy::kAlwaysErased, {L"ie.cookies"});
    WritePolicyList(HKEY_CURRENT_USER, policy::kNeverErased, {L"ie.history"});
    Store(L"browser_Cookies", L"0");
    Store(L"browser_Browser History", L"-1");
    Store(L"browser_Location Bar History", L"-1");
    Start(true);
    TfrmBrowsers& browsers = program->frmBrowsers;
    ui::CheckBox& cookies = *browsers.BoxOf(kCookies);
    ui::CheckBox& history = *browsers.BoxOf(kHistory);
    ui::CheckBox& typed = *browsers.BoxOf(kLocationBar);

    EXPECT_TRUE(cookies.Checked());
    EXPECT_FALSE(history.Checked());
    for (ui::CheckBox* locked : {&cookies, &history}) {
        EXPECT_FALSE(locked->Enabled());
        EXPECT_EQ(browsers.Tips().TextOf(*locked), kSetByOrganisation);
    }
    EXPECT_TRUE(typed.Checked());
    EXPECT_TRUE(typed.Enabled());
    EXPECT_EQ(browsers.Tips().TextOf(typed), L"");
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"Location Bar History", L"Cookies"}));

    // "Check All" and "Uncheck All" pass the locked boxes by.
    browsers.bCheck.Click();
    EXPECT_FALSE(history.Checked());
    browsers.bCheck.Click();
    EXPECT_TRUE(cookies.Checked());
    EXPECT_FALSE(typed.Checked());
    // A box ticked behind the policy's back still does not take its track into an erase.
    history.SetChecked(true);
    cookies.SetChecked(false);
    const TrackSelection chosen = program->Eraser.Selection();
    EXPECT_TRUE(chosen.Contains(kCookies));
    EXPECT_FALSE(chosen.Contains(kHistory));

    // What the user stored of the locked tracks stays theirs.
    Main().SavePanelSelections();
    EXPECT_EQ(Stored(L"browser_Cookies"), L"0");
    EXPECT_EQ(Stored(L"browser_Browser History"), L"-1");
    EXPECT_EQ(Stored(L"browser_Location Bar History"), L"0");

    // Taken away, the policy frees the boxes again.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPolicyKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kPolicyKey);
    Main().LoadPanelSelections();
    EXPECT_TRUE(cookies.Enabled());
    EXPECT_TRUE(history.Enabled());
    EXPECT_EQ(browsers.Tips().TextOf(cookies), L"");
}

TEST_F(ProgramTest, TheTipOfALockedBoxFollowsTheBoxWhenTheDpiChanges) {
    WritePolicyList(HKEY_LOCAL_MACHINE, policy::kNeverErased, {L"ie.history"});
    Start(true);
    Main().pEncryptItems0Click();
    TfrmBrowsers& browsers = program->frmBrowsers;
    const ui::CheckBox& history = *browsers.BoxOf(kHistory);
    auto boxArea = [&] {
        RECT area{};
        GetWindowRect(history.Handle(), &area);
        MapWindowPoints(nullptr, browsers.Handle(), reinterpret_cast<POINT*>(&area), 2);
        return area;
    };
    EXPECT_TRUE(Same(browsers.Tips().AreaOf(history), boxArea()));
    const RECT before = boxArea();
    const UINT after = Main().Dpi() * 3 / 2;
    RECT window{};
    GetWindowRect(Main().Handle(), &window);
    RECT suggested{0, 0, MulDiv(window.right - window.left, 3, 2), MulDiv(window.bottom - window.top, 3, 2)};
    SendMessageW(Main().Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_FALSE(Same(before, boxArea())) << "the box did not move";
    EXPECT_TRUE(Same(browsers.Tips().AreaOf(history), boxArea()));
    EXPECT_EQ(browsers.Tips().TextOf(history), kSetByOrganisation);
}

TEST_F(ProgramTest, AToolAPolicyHidesIsGoneFromTheGroupBar) {
    const std::vector<std::wstring> tools = {L"Junk Remover", L"Startup Manager", L"Wipe Free Space"};
    const wchar_t* hides[] = {policy::kHideJunkRemover, policy::kHideStartupManager, policy::kHideWipeFreeSpace};
    for (size_t hidden = 0; hidden < tools.size(); ++hidden) {
        program.reset();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPolicyKey);
        WritePolicyDword(HKEY_LOCAL_MACHINE, hides[hidden], 1);
        Start(true);
        std::vector<std::wstring> expected = tools;
        expected.erase(expected.begin() + static_cast<long>(hidden));
        EXPECT_EQ(ItemsOf(Main().GBar, L"Tools"), expected) << hidden;
    }
    // Switched off (0), a policy hides nothing; all three hidden, the group goes.
    program.reset();
    for (const wchar_t* hide : hides) WritePolicyDword(HKEY_CURRENT_USER, hide, 0);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPolicyKey);
    Start(true);
    EXPECT_EQ(ItemsOf(Main().GBar, L"Tools"), tools);
    program.reset();
    for (const wchar_t* hide : hides) WritePolicyDword(HKEY_LOCAL_MACHINE, hide, 1);
    Start(true);
    EXPECT_FALSE(HasGroup(Main().GBar, L"Tools"));
    EXPECT_TRUE(HasGroup(Main().GBar, L"Help"));
}

// The policy key read as the program reads it: the computer's value wins value by value, each value forces
// its setting, and a value of the wrong type, out of its range or naming nothing the program knows is
// ignored, named, and logged in the run log.
#include <gtest/gtest.h>

#include "common/PolicyValues.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "erase/RunLog.h"
#include "erase/TrackPolicy.h"
#include "options/OptionsStorage.h"
#include "support/FolderIdentity.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

Options InForce() {
    Options options;
    ReadOptionsInForce(options);
    return options;
}

bool Names(const Policy& policy, const std::wstring& text) {
    for (const std::wstring& problem : policy.Problems())
        if (problem.find(text) != std::wstring::npos) return true;
    return false;
}

}  // namespace

TEST(PolicyTest, EachValueForcesItsSettingOverTheStoredOne) {
    struct Case {
        const wchar_t* name;
        DWORD value;
        int Options::*number;
        bool Options::*truth;
    } cases[] = {{L"ShredMethod", 2, &Options::shredMethod, nullptr},
                 {L"ShredPasses", 5, &Options::shredPasses, nullptr},
                 {L"EraseOnWindowsStart", 1, nullptr, &Options::eraseOnWindowsStart},
                 {L"EraseOnShutdown", 0, nullptr, &Options::eraseOnShutdown},
                 {L"EraseOnBrowserClose", 1, nullptr, &Options::eraseOnBrowserClose},
                 {L"ScheduleKind", 2, &Options::scheduleKind, nullptr},
                 {L"ScheduleTime", 1439, &Options::scheduleTime, nullptr},
                 {L"ScheduleDays", 127, &Options::scheduleDays, nullptr},
                 {L"ScheduleIdleMinutes", 999, &Options::scheduleIdleMinutes, nullptr},
                 {L"ScheduleOnBattery", 1, nullptr, &Options::scheduleOnBattery}};
    for (const Case& c : cases) {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            RegistrySandbox registry;
            // The user's own choice is the other way.
            Options mine;
            mine.eraseOnShutdown = true;
            mine.shredPasses = 3;
            StoreOptions(mine);
            WritePolicyDword(root, c.name, c.value);
            const Options options = InForce();
            if (c.number) {
                EXPECT_EQ(options.*c.number, static_cast<int>(c.value)) << ToUtf8(c.name);
            } else {
                EXPECT_EQ(options.*c.truth, c.value == 1) << ToUtf8(c.name);
            }
            const Policy policy = Policy::Read();
            EXPECT_TRUE(c.number ? policy.Sets(c.number) : policy.Sets(c.truth));
            EXPECT_EQ(policy.Find(c.name)->source,
                      root == HKEY_LOCAL_MACHINE ? SettingSource::PolicyComputer : SettingSource::PolicyUser);
            EXPECT_TRUE(policy.Problems().empty());
        }
    }
}

TEST(PolicyTest, TheComputersValueWinsValueByValue) {
    RegistrySandbox registry;
    WritePolicyDword(HKEY_LOCAL_MACHINE, L"ShredMethod", 2);
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredMethod", 1);
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredPasses", 4);
    const Options options = InForce();
    EXPECT_EQ(options.shredMethod, 2);
    EXPECT_EQ(options.shredPasses, 4);
    const Policy policy = Policy::Read();
    EXPECT_EQ(policy.Find(L"ShredMethod")->source, SettingSource::PolicyComputer);
    EXPECT_EQ(policy.Find(L"ShredPasses")->source, SettingSource::PolicyUser);
}

TEST(PolicyTest, AValueOfTheWrongTypeOrOutOfRangeIsIgnoredAndNamedAndTheUsersSoundOneTaken) {
    const DWORD two = 2;
    const unsigned long long wide = 1;
    const WORD half = 1;
    struct Case {
        const wchar_t* name;
        DWORD type;
        const void* data;
        DWORD size;
        const wchar_t* named;
    } cases[] = {
        {L"ShredMethod", REG_SZ, L"2", 4, L"is not a DWORD"},
        {L"ShredMethod", REG_QWORD, &wide, sizeof wide, L"is not a DWORD"},
        {L"ShredMethod", REG_DWORD, &half, sizeof half, L"is not a DWORD"},  // too short for one
        {L"EraseOnShutdown", REG_DWORD, &two, sizeof two, L"is 2, outside 0..1"},
        {L"AlwaysEraseTracks", REG_SZ, L"ie.cookies", 22, L"is not a multi-string"},
        {L"CommunityRulesFolder", REG_DWORD, &two, sizeof two, L"is not a string"},
        {L"CommunityRulesFolder", REG_SZ, L"rules", 12, L"\"rules\" is not a full path"},
    };
    for (const Case& c : cases) {
        RegistrySandbox registry;
        WritePolicyRaw(HKEY_LOCAL_MACHINE, c.name, c.type, c.data, c.size);
        const Policy policy = Policy::Read();
        EXPECT_FALSE(policy.Find(c.name)) << ToUtf8(c.name);
        EXPECT_TRUE(Names(policy, std::wstring(L"HKLM\\Software\\Policies\\Sweepora\\") + c.name + L" " + c.named))
            << ToUtf8(c.name) << ": " << (policy.Problems().empty() ? "" : ToUtf8(policy.Problems()[0]));
        EXPECT_EQ(InForce(), Options());  // nothing of it applied
    }
    // Behind a computer's value that is passed over, the user's sound one stands.
    RegistrySandbox registry;
    WritePolicyDword(HKEY_LOCAL_MACHINE, L"ShredPasses", 9);
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredPasses", 3);
    EXPECT_EQ(InForce().shredPasses, 3);
    EXPECT_TRUE(Names(Policy::Read(), L"HKLM\\Software\\Policies\\Sweepora\\ShredPasses is 9, outside 1..5: ignored"));
}

TEST(PolicyTest, TrackListsKeepTheKnownKeysNeverWinsOverAlwaysAndUnknownKeysAreNamed) {
    RegistrySandbox registry;
    WritePolicyList(HKEY_LOCAL_MACHINE, policy::kAlwaysErased, {L"ie.cookies", L"no.such.track", L"", L"ie.history"});
    WritePolicyList(HKEY_CURRENT_USER, policy::kNeverErased, {L"ie.history"});
    const Policy read = ReadTrackPolicy();
    EXPECT_EQ(read.Keys(policy::kAlwaysErased), (std::vector<std::wstring>{L"ie.cookies", L"ie.history"}));
    EXPECT_TRUE(Names(read, L"AlwaysEraseTracks names no track \"no.such.track\""));

    const TrackPolicy tracks(read);
    const int cookies = FindTrack(std::wstring_view(L"ie.cookies"))->id;
    const int history = FindTrack(std::wstring_view(L"ie.history"))->id;
    EXPECT_EQ(tracks.LockOf(cookies), TrackLock::AlwaysErased);
    EXPECT_EQ(tracks.LockOf(history), TrackLock::NeverErased);
    TrackSelection chosen;
    chosen.Set(history, true);
    const TrackSelection applied = tracks.Applied(chosen);
    EXPECT_TRUE(applied.Contains(cookies));
    EXPECT_FALSE(applied.Contains(history));
    EXPECT_EQ(tracks.WithoutNeverErased({history, cookies}), std::vector<int>{cookies});
}

TEST(PolicyTest, ARulesFolderMustNameAnExistingFolderAndIsKeptAsWhereItLeads) {
    RegistrySandbox registry;
    ScratchFolder scratch;
    MakeFolder(scratch / L"Rules");
    WriteFileBytes(scratch / L"file.ini", "x");
    struct Case {
        std::wstring path;
        bool taken;
    } cases[] = {{scratch / L"Rules", true},
                 {scratch / L"Rules\\..\\Rules\\", true},
                 {scratch / L"missing", false},
                 {scratch / L"file.ini", false},
                 {L"\\Rules", false}};
    for (const Case& c : cases) {
        WritePolicyText(HKEY_LOCAL_MACHINE, policy::kCommunityRulesFolder, c.path);
        const Policy policy = Policy::Read();
        const Policy::Set* set = policy.Find(policy::kCommunityRulesFolder);
        ASSERT_EQ(set != nullptr, c.taken) << ToUtf8(c.path);
        if (set) {
            EXPECT_TRUE(FolderIdentity::Of(std::get<std::wstring>(set->data)).SameAs(FolderIdentity::Of(scratch / L"Rules")));
        } else {
            EXPECT_EQ(policy.Problems().size(), 1u);
        }
    }
    // Left blank in the editor: nothing set, nothing to name.
    WritePolicyText(HKEY_LOCAL_MACHINE, policy::kCommunityRulesFolder, L"");
    EXPECT_FALSE(Policy::Read().Find(policy::kCommunityRulesFolder));
    EXPECT_TRUE(Policy::Read().Problems().empty());
}

TEST(PolicyTest, WhatIsStoredOfTheOptionsKeepsTheUsersOwnChoiceWhereAPolicySets) {
    RegistrySandbox registry;
    WritePolicyDword(HKEY_LOCAL_MACHINE, L"ShredPasses", 5);
    Options stored, shown;
    stored.shredPasses = 2;
    shown.shredPasses = 5;
    shown.eraseOnShutdown = true;
    const Options storable = Policy::Read().Storable(shown, stored);
    EXPECT_EQ(storable.shredPasses, 2);
    EXPECT_TRUE(storable.eraseOnShutdown);  // not set by policy: the user's
}

TEST(PolicyTest, EveryRunLogNamesTheValuesPassedOver) {
    ProfileSandbox profile;
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredMethod", 7);
    std::wstring path;
    {
        RunLog log(L"erase");
        path = log.Path();
    }
    const std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("Policy HKCU\\Software\\Policies\\Sweepora\\ShredMethod is 7, outside 0..2: ignored"),
              std::string::npos)
        << text;
}

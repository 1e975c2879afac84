// The console program under a policy: "policy show" names each setting in force and where it comes from;
// what a policy sets or hides is refused with exit status 1 and nothing done; the tracks a policy names
// join or leave the erases of the selection and of every track.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/CliOptions.h"
#include "cli/CliTestSupport.h"
#include "common/PolicyValues.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

const nlohmann::json* Setting(const nlohmann::json& document, const std::string& name) {
    for (const auto& setting : document["settings"])
        if (setting["name"] == name) return &setting;
    return nullptr;
}

std::vector<std::string> KeysOf(const nlohmann::json& report) {
    std::vector<std::string> keys;
    for (const auto& track : report["tracks"]) keys.push_back(track["key"]);
    return keys;
}

bool Holds(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

TEST(PolicyCommand, ShowNamesEachSettingInForceWithItsSource) {
    ProfileSandbox profile;
    WritePolicyDword(HKEY_LOCAL_MACHINE, L"ShredMethod", 2);
    WritePolicyDword(HKEY_CURRENT_USER, L"ShredMethod", 1);
    WritePolicyDword(HKEY_CURRENT_USER, L"EraseOnShutdown", 1);
    WritePolicyList(HKEY_CURRENT_USER, policy::kNeverErased, {L"ie.cookies", L"no.such"});
    WritePolicyRaw(HKEY_LOCAL_MACHINE, L"HideJunkRemover", REG_SZ, L"1", 4);
    WriteRegString(HKEY_CURRENT_USER, cli::MainProgramOptionsKey(), L"TrackBar1_Position", L"3");
    // Stored as the default is: still the user's own setting.
    WriteRegString(HKEY_CURRENT_USER, cli::MainProgramOptionsKey(), L"chkStart_Checked", L"False");

    const CliResult shown = RunInProcess({L"policy", L"show", L"--json"});
    ASSERT_EQ(shown.status, 0) << ToUtf8(shown.err);
    const nlohmann::json document = shown.Json();
    struct Expected {
        const char* name;
        nlohmann::json value;
        const char* source;
    } expected[] = {{"ShredMethod", 2, "policy computer"},
                    {"EraseOnShutdown", 1, "policy user"},
                    {"ShredPasses", 3, "user setting"},
                    {"EraseOnWindowsStart", 0, "user setting"},
                    {"EraseOnBrowserClose", 0, "default"},
                    {"ScheduleTime", 1200, "default"},
                    {"NeverEraseTracks", {"ie.cookies"}, "policy user"},
                    {"HideJunkRemover", 0, "default"},
                    {"ReadCommunityRules", 1, "default"}};
    for (const Expected& e : expected) {
        const nlohmann::json* setting = Setting(document, e.name);
        ASSERT_TRUE(setting) << e.name;
        EXPECT_EQ((*setting)["value"], e.value) << e.name;
        EXPECT_EQ((*setting)["source"], e.source) << e.name;
    }
    const std::string ignored = document["ignored"].dump();
    EXPECT_NE(ignored.find("HideJunkRemover is not a DWORD"), std::string::npos) << ignored;
    EXPECT_NE(ignored.find("names no track \\\"no.such\\\""), std::string::npos) << ignored;

    // The lines say the same, and name what was ignored on standard error.
    const CliResult lines = RunInProcess({L"policy", L"show"});
    EXPECT_NE(lines.out.find(L"ShredMethod"), std::wstring::npos);
    EXPECT_NE(lines.out.find(L"policy computer"), std::wstring::npos);
    EXPECT_NE(lines.err.find(L"HideJunkRemover is not a DWORD: ignored"), std::wstring::npos);
}

TEST(PolicyCommand, WhatAPolicySetsOrHidesIsRefusedWithStatusOneAndNothingIsDone) {
    ProfileSandbox profile;
    ScratchFolder scratch;
    WriteFileBytes(scratch / L"kept.doc", "kept");
    WriteFileBytes(scratch / L"junk.tmp", "junk");
    struct Case {
        const wchar_t* value;
        DWORD data;
        std::vector<std::wstring> words;
        const wchar_t* says;
    } cases[] = {
        {L"ShredMethod", 1, {L"shred", scratch / L"kept.doc", L"--method", L"2"}, L"--method: this setting is set by your organisation"},
        {L"ShredPasses", 2, {L"shred", scratch / L"kept.doc", L"--passes", L"3"}, L"--passes: this setting is set by your organisation"},
        {L"ShredPasses", 2, {L"erase", L"ie.cookies", L"--passes", L"3"}, L"set by your organisation"},
        {L"HideJunkRemover", 1, {L"junk", L"remove", L"--root", scratch.Path(), L"--mask", L"*.tmp", L"--action", L"delete"},
         L"\"junk remove\": this tool is hidden by your organisation"},
        {L"HideJunkRemover", 1, {L"junk", L"scan", L"--root", scratch.Path()}, L"hidden by your organisation"},
        {L"HideStartupManager", 1, {L"startup", L"list"}, L"\"startup list\": this tool is hidden by your organisation"},
        {L"ScheduleKind", 1, {L"schedule", L"set", L"daily", L"09:00"}, L"the erase on a schedule is set by your organisation"},
        {L"ScheduleTime", 600, {L"schedule", L"off"}, L"the erase on a schedule is set by your organisation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.words[0] + L" " + c.words[1]));
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPolicyKey);
        WritePolicyDword(HKEY_LOCAL_MACHINE, c.value, c.data);
        const CliResult refused = RunInProcess(c.words);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(c.says), std::wstring::npos) << ToUtf8(refused.err);
        EXPECT_EQ(refused.out, L"");
        EXPECT_EQ(ReadFileBytes(scratch / L"kept.doc"), "kept");
        EXPECT_TRUE(FileExists(scratch / L"junk.tmp"));
        // For a script: the error as a document.
        std::vector<std::wstring> json = c.words;
        json.push_back(L"--json");
        EXPECT_EQ(RunInProcess(json).Json()["error"]["exitCode"], 1);
    }
    // The same switch with the policy set to nothing else is taken.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPolicyKey);
    WritePolicyDword(HKEY_LOCAL_MACHINE, L"HideWipeFreeSpace", 1);
    EXPECT_EQ(RunInProcess({L"shred", scratch / L"kept.doc", L"--method", L"2"}).status, 0);
    EXPECT_FALSE(FileExists(scratch / L"kept.doc"));
    const CliResult wipe = RunInProcess({L"wipe-free", L"Q:"});
    EXPECT_EQ(wipe.status, 1);
    EXPECT_NE(wipe.err.find(L"\"wipe-free\": this tool is hidden by your organisation"), std::wstring::npos) << ToUtf8(wipe.err);
}

TEST(PolicyCommand, TracksAlwaysErasedJoinTheSelectionAndTracksNeverErasedAreRefusedAndLeftOut) {
    ProfileSandbox profile;
    WritePolicyList(HKEY_LOCAL_MACHINE, policy::kAlwaysErased, {L"windows.temp"});
    WritePolicyList(HKEY_CURRENT_USER, policy::kNeverErased, {L"windows.recent-documents"});
    WriteRegString(HKEY_CURRENT_USER, L"Software\\Sweepora\\Sweepora", L"windows_Delete Recent Documents", L"-1");

    const std::vector<std::string> selected = KeysOf(RunInProcess({L"preview", L"--selected", L"--json"}).Json());
    EXPECT_TRUE(Holds(selected, "windows.temp"));
    EXPECT_FALSE(Holds(selected, "windows.recent-documents"));
    const std::vector<std::string> all = KeysOf(RunInProcess({L"preview", L"--all", L"--json"}).Json());
    EXPECT_FALSE(Holds(all, "windows.recent-documents"));
    EXPECT_TRUE(Holds(all, "windows.temp"));

    for (const wchar_t* command : {L"preview", L"erase"}) {
        const CliResult refused = RunInProcess({command, L"windows.temp", L"windows.recent-documents"});
        EXPECT_EQ(refused.status, 1) << ToUtf8(command);
        EXPECT_NE(refused.err.find(L"track \"windows.recent-documents\" is never erased: set by your organisation"), std::wstring::npos)
            << ToUtf8(refused.err);
    }
}

// A name from a folder listing that is not one name ("..\..\..\Documents\thesis.docx" inside Temp, as
// disks written by other systems and Wine can show it) is never joined to its folder: the Temp track, the
// junk scan and removal and a rule's erase leave it, and the file it would lead to, alone, and name it as
// staying with the reason.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <functional>
#include <utility>
#include <vector>

#include "cli/CliTestSupport.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "rules/RuleErase.h"
#include "rules/RulesFile.h"
#include "support/ProgramFlags.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::UnorderedElementsAre;

namespace {

constexpr wchar_t kReason[] = L"The name cannot be used safely";
// From the profile's Temp folder (Profile\AppData\Local\Temp) to the profile's Documents.
constexpr wchar_t kIntoDocuments[] = L"..\\..\\..\\Documents\\thesis.docx";
constexpr wchar_t kWithColon[] = L"report.tmp:x";

using Stays = std::vector<std::pair<std::wstring, std::wstring>>;  // as shown, and the reason

Stays StaysOf(const nlohmann::json& failures) {
    Stays stays;
    for (const auto& failure : failures) stays.emplace_back(Text(failure["path"]), Text(failure["reason"]));
    return stays;
}

// Runs one entry of a rules file over the profile with a fresh engine; what it reported as staying.
Stays RuleErase(const std::string& fileKey, EraseMode mode) {
    rules::RulesFile file = rules::ParseRules("[Odd names *]\nSection=Tests\n" + fileKey + "\n");
    EXPECT_TRUE(file.problems.empty());
    if (file.entries.empty()) return {};
    TDustvane engine;
    engine.Mode = mode;
    Stays stays;
    engine.OnItemFailed = [&](const EraseItem& item, const std::wstring& reason) { stays.emplace_back(item.path, reason); };
    rules::EraseRuleEntry(file.entries[0], {}, rules::RuleFolders(), engine);
    return stays;
}

struct Walker {
    const char* name;
    bool removes;  // whether the walker removes the ordinary file beside the odd names
    std::function<Stays(const std::wstring& temp)> run;
};

const Walker kWalkers[] = {
    {"erase windows.temp", true,
     [](const std::wstring&) {
         return StaysOf(RunInProcess({L"erase", L"windows.temp", L"--json"}).Json()["tracks"][0]["errors"]);
     }},
    {"preview windows.temp", false,
     [](const std::wstring&) {
         return StaysOf(RunInProcess({L"preview", L"windows.temp", L"--json"}).Json()["tracks"][0]["errors"]);
     }},
    {"junk remove --action shred", true,
     [](const std::wstring& temp) {
         return StaysOf(RunInProcess({L"junk", L"remove", L"--root", temp, L"--mask", L"*", L"--action", L"shred",
                                      L"--json"}).Json()["errors"]);
     }},
    {"junk remove --action delete", true,
     [](const std::wstring& temp) {
         return StaysOf(RunInProcess({L"junk", L"remove", L"--root", temp, L"--mask", L"*", L"--action", L"delete",
                                      L"--json"}).Json()["errors"]);
     }},
    {"junk scan", false,
     [](const std::wstring& temp) {
         return StaysOf(RunInProcess({L"junk", L"scan", L"--root", temp, L"--mask", L"*", L"--json"}).Json()["stays"]);
     }},
    {"a rule's erase", true,
     [](const std::wstring&) { return RuleErase("FileKey1=%LocalAppData%\\Temp|*|REMOVESELF", EraseMode::Do); }},
    {"a rule's plan", false,
     [](const std::wstring&) { return RuleErase("FileKey1=%LocalAppData%\\Temp|*.*|RECURSE", EraseMode::Plan); }},
};

TEST(OddNames, EveryWalkerLeavesThemAndWhereTheyLeadAloneAndNamesThemAsStaying) {
    CancelRequested = false;
    ShredMethod = 0;
    ShredPasses = 1;
    for (const Walker& walker : kWalkers) {
        SCOPED_TRACE(walker.name);
        ProfileSandbox profile;
        const std::wstring temp = profile.Folder(kTempFolder);
        const std::wstring thesis = profile.Folder(CSIDL_PERSONAL) + L"\\thesis.docx";
        WriteFileBytes(thesis, "my thesis");
        WriteFileBytes(temp + L"\\gone.tmp", "a trace");
        ASSERT_TRUE(MakeHostFile(temp, kIntoDocuments, "odd"));
        ASSERT_TRUE(MakeHostFile(temp, kWithColon, "odder"));

        const Stays stays = walker.run(temp);

        EXPECT_EQ(FileExists(thesis) ? ReadFileBytes(thesis) : "(gone)", "my thesis");
        EXPECT_EQ(ListedSize(temp, kIntoDocuments), 3u);
        EXPECT_EQ(ListedSize(temp, kWithColon), 5u);
        EXPECT_EQ(FileExists(temp + L"\\gone.tmp"), !walker.removes);
        EXPECT_THAT(stays, UnorderedElementsAre(std::pair{temp + L"\\" + kIntoDocuments, std::wstring(kReason)},
                                                std::pair{temp + L"\\" + kWithColon, std::wstring(kReason)}));
    }
}

}  // namespace

// sweepora-cli rules check, and rule tracks in list --json.
#include <gmock/gmock.h>

#include "CliTestSupport.h"
#include "common/Sandbox.h"
#include "erase/Tracks.h"
#include "rules/CommunityRules.h"
#include "support/Error.h"
#include "support/Security.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class RulesCommandTest : public SandboxTest {
protected:
    ~RulesCommandTest() override { RemoveAddedTracks(); }
};

}  // namespace

TEST_F(RulesCommandTest, CheckNamesEveryProblemByLineAndFailsOnlyWhenThereIsOne) {
    const std::wstring bad = scratch / L"bad.ini", good = scratch / L"good.ini";
    WriteFileBytes(bad, "; Version: 7\n[Fine *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n"
                        "[Faulty *]\nSection=S\nFileKey1=%Nope%\\x|*\nRegKey1=HKCU\\Software\nRegKey2=HKCU\\Software\\A\\C\n"
                        "RegKey3=HKU\\" + ToUtf8(SidText(CurrentUserSid())) + "\\Software\\Microsoft\n");
    WriteFileBytes(good, "[Fine *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n");

    CliResult result = RunInProcess({L"rules", L"check", bad, L"--json"});
    EXPECT_EQ(result.status, 1);
    nlohmann::json json = result.Json();
    ASSERT_EQ(json["files"].size(), 1u);
    EXPECT_EQ(Text(json["files"][0]["path"]), bad);
    EXPECT_EQ(Text(json["files"][0]["version"]), L"Version: 7");
    EXPECT_EQ(json["files"][0]["entries"], 2);
    EXPECT_EQ(json["files"][0]["applying"], 2);
    ASSERT_EQ(json["errors"].size(), 3u);
    EXPECT_EQ(json["errors"][0]["line"], 7);
    EXPECT_EQ(Text(json["errors"][0]["entry"]), L"Faulty *");
    EXPECT_EQ(Text(json["errors"][0]["file"]), bad);
    EXPECT_EQ(json["errors"][1]["line"], 8);
    EXPECT_THAT(Text(json["errors"][1]["message"]), ::testing::HasSubstr(L"is the guarded key HKCU\\Software:"));
    // A key is refused with the guard that refused it, by what the key is: the user's SID is HKCU.
    EXPECT_EQ(json["errors"][2]["line"], 10);
    EXPECT_THAT(Text(json["errors"][2]["message"]), ::testing::HasSubstr(L"is the guarded key HKCU\\Software\\Microsoft."));

    EXPECT_EQ(RunInProcess({L"rules", L"check", good}).status, 0);
    EXPECT_EQ(RunInProcess({L"rules", L"check", scratch / L"none.ini"}).status, 1);
    EXPECT_EQ(RunInProcess({L"rules", L"check", L"relative.ini"}).status, 2);
}

TEST_F(RulesCommandTest, ListShowsRuleTracksWithGroupAndWarning) {
    const std::wstring file = scratch / L"winapp2.ini";
    WriteFileBytes(file, "[Plain *]\nLangSecRef=3023\nRegKey1=HKCU\\Software\\A\\B\n"
                         "[Warned *]\nSection=Tools\nWarning=Sessions go too.\nRegKey1=HKCU\\Software\\A\\C\n");
    rules::CommunityRules rules;
    rules.Read({file});
    rules.Detect({});
    rules.AddTracks();
    nlohmann::json tracks = RunInProcess({L"list", L"--json"}).Json()["tracks"];
    ASSERT_EQ(tracks.size(), static_cast<size_t>(BuiltInTrackCount() + 2));
    nlohmann::json plain = tracks[BuiltInTrackCount()], warned = tracks[BuiltInTrackCount() + 1];
    EXPECT_EQ(Text(plain["key"]), L"rules.plain");
    EXPECT_EQ(Text(plain["panel"]), L"More Applications");
    EXPECT_EQ(Text(plain["group"]), L"Multimedia");
    EXPECT_TRUE(plain["warning"].is_null());
    EXPECT_FALSE(plain["selected"].get<bool>());
    EXPECT_EQ(Text(warned["warning"]), L"Sessions go too.");
    EXPECT_FALSE(tracks[0].contains("group"));
}

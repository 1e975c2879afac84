// sweepora-cli rules check, and rule tracks in list --json.
#include <gmock/gmock.h>

#include "CliTestSupport.h"
#include "common/Sandbox.h"
#include "erase/Tracks.h"
#include "rules/CommunityRules.h"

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
                        "[Faulty *]\nSection=S\nFileKey1=%Nope%\\x|*\nRegKey1=HKCU\\Software\nRegKey2=HKCU\\Software\\A\\C\n");
    WriteFileBytes(good, "[Fine *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n");

    CliResult result = RunInProcess({L"rules", L"check", bad, L"--json"});
    EXPECT_EQ(result.status, 1);
    nlohmann::json json = result.Json();
    ASSERT_EQ(json["files"].size(), 1u);
    EXPECT_EQ(Text(json["files"][0]["path"]), bad);
    EXPECT_EQ(Text(json["files"][0]["version"]), L"Version: 7");
    EXPECT_EQ(json["files"][0]["entries"], 2);
    EXPECT_EQ(json["files"][0]["applying"], 2);
    ASSERT_EQ(json["errors"].size(), 2u);
    EXPECT_EQ(json["errors"][0]["line"], 7);
    EXPECT_EQ(Text(json["errors"][0]["entry"]), L"Faulty *");
    EXPECT_EQ(Text(json["errors"][0]["file"]), bad);
    EXPECT_EQ(json["errors"][1]["line"], 8);

    EXPECT_EQ(RunInProcess({L"rules", L"check", good}).status, 0);
    EXPECT_EQ(RunInProcess({L"rules", L"check", L"relative.ini"}).status, 2);
}

TEST_F(RulesCommandTest, AMissingFileIsAMistakeOfTheCommandLine) {
    const std::wstring none = scratch / L"none.ini";
    CliResult result = RunInProcess({L"rules", L"check", none});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, testing::HasSubstr(L"no such file: " + none));
    EXPECT_THAT(result.out, testing::Not(testing::HasSubstr(L"problem")));
}

TEST_F(RulesCommandTest, AGroupNewerThanTheReaderIsANoteNotAProblem) {
    const std::wstring file = scratch / L"groups.ini";
    WriteFileBytes(file, "[Known *]\nLangSecRef=3039\nRegKey1=HKCU\\Software\\A\\B\n"
                         "[Future *]\nLangSecRef=3099\nRegKey1=HKCU\\Software\\A\\C\n");
    CliResult plain = RunInProcess({L"rules", L"check", file});
    EXPECT_EQ(plain.status, 0);
    EXPECT_THAT(plain.out, testing::HasSubstr(L"No problems found."));
    EXPECT_THAT(plain.out, testing::Not(testing::HasSubstr(L"3099")));

    CliResult verbose = RunInProcess({L"rules", L"check", file, L"--verbose"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_THAT(verbose.out, testing::HasSubstr(file + L":5: [Future *] LangSecRef 3099"));
    nlohmann::json json = RunInProcess({L"rules", L"check", file, L"--verbose", L"--json"}).Json();
    EXPECT_TRUE(json["errors"].empty());
    ASSERT_EQ(json["notes"].size(), 1u);
    EXPECT_EQ(json["notes"][0]["line"], 5);
}

TEST_F(RulesCommandTest, OneProblemIsCountedInTheSingular) {
    const std::wstring file = scratch / L"one.ini";
    WriteFileBytes(file, "[Faulty *]\nSection=S\nRegKey1=HKCU\\Software\n");
    EXPECT_THAT(RunInProcess({L"rules", L"check", file}).out, testing::HasSubstr(L"1 problem found."));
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

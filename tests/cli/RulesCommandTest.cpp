// sweepora-cli rules check, and rule tracks in list --json.
#include <gmock/gmock.h>

#include "CliTestSupport.h"
#include "common/ProfileSandbox.h"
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
    EXPECT_EQ(RunInProcess({L"rules", L"check", scratch / L"none.ini"}).status, 1);
    EXPECT_EQ(RunInProcess({L"rules", L"check", L"relative.ini"}).status, 2);
}

// Each refused key is named with the guard that refused it.
TEST(RulesCheckGuardsTest, ARefusedFolderIsNamedWithItsGuard) {
    ProfileSandbox profile;
    const std::wstring other = profile.AddOtherUser(L"Someone Else"), users = profile.UsersFolder();
    const std::wstring file = profile.Root() + L"\\rules.ini";
    WriteFileBytes(file, ToUtf8(L"[Reach *]\nSection=S\nFileKey1=" + users + L"|*|RECURSE\nFileKey2=" + other +
                                L"\\AppData\\Local\\Temp|*.tmp\nFileKey3=" + users + L"\\*\\Documents|*.docx\n"));
    const CliResult result = RunInProcess({L"rules", L"check", file});
    EXPECT_EQ(result.status, 1);
    using ::testing::HasSubstr;
    EXPECT_THAT(result.out, HasSubstr(file + L":3: [Reach *] Refused: \"" + users + L"\" is the Users folder."));
    EXPECT_THAT(result.out, HasSubstr(file + L":4: [Reach *] Refused: \"" + other +
                                      L"\\AppData\\Local\\Temp\" lies in another user's profile, \"" + other + L"\"."));
    EXPECT_THAT(result.out, HasSubstr(file + L":5: [Reach *] Refused: \"" + users +
                                      L"\\*\\Documents\" can reach into another user's profile, \"" + other + L"\"."));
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

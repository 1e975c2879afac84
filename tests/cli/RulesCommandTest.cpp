// sweepora-cli rules check, and rule tracks in list --json.
#include <gmock/gmock.h>

#include <windows.h>
#include <shlobj.h>

#include "CliTestSupport.h"
#include "app/PanelSelections.h"
#include "common/ProfileSandbox.h"
#include "common/Sandbox.h"
#include "common/Snapshot.h"
#include "erase/Tracks.h"
#include "rules/CommunityRules.h"
#include "rules/RuleTicks.h"
#include "support/Registry.h"
#include "support/Error.h"
#include "support/Security.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class RulesCommandTest : public SandboxTest {
protected:
    ~RulesCommandTest() override { RemoveAddedTracks(); }

    // The file written with the text and read as the program reads it at start, in place of what was read.
    void ReadRules(const std::string& text) {
        RemoveAddedTracks();
        WriteFileBytes(file, text);
        rules = std::make_unique<rules::CommunityRules>();
        rules->Read({file});
        rules->Detect({});
        rules->AddTracks();
        rules::KeepRuleTicksCurrent(*rules);
    }
    // The track of the entry of this exact name.
    const TrackInfo& TrackOf(const std::wstring& name) const {
        for (const auto& loaded : rules->Entries())
            if (loaded->entry.name == name && loaded->trackId) return *FindTrack(loaded->trackId);
        throw std::runtime_error("no track of that entry");
    }
    std::wstring StoredTick(const std::wstring& name) const {
        TRegistry registry;
        return registry.OpenKeyReadOnly(rules::kRuleTicksKey) ? registry.ReadString(rules::RuleTickName(file, name))
                                                              : std::wstring();
    }
    void StoreTick(const std::wstring& name, const std::wstring& data) const {
        WriteRegString(HKEY_CURRENT_USER, rules::kRuleTicksKey, rules::RuleTickName(file, name), data);
    }

    const std::wstring file = scratch / L"winapp2.ini";
    std::unique_ptr<rules::CommunityRules> rules;
};

constexpr char kGame[] = "[Game *]\nSection=Games\nRegKey1=HKCU\\Software\\Game\\Recent\n";
// An entry of a like name, with a warning, that takes the whole of the game's key: its saved games too.
constexpr char kGameSaves[] =
    "[Game! *]\nSection=Games\nWarning=Your saved games go too.\nRegKey1=HKCU\\Software\\Game\n";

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

// Each refused key is named with the guard that refused it; a key whose wildcard levels can match no
// guarded folder is not named.
TEST(RulesCheckGuardsTest, ARefusedFolderIsNamedWithItsGuard) {
    ProfileSandbox profile;
    const std::wstring other = profile.AddOtherUser(L"Someone Else"), users = profile.UsersFolder();
    const std::wstring file = profile.Root() + L"\\rules.ini";
    WriteFileBytes(file, ToUtf8(L"[Reach *]\nSection=S\nFileKey1=" + users + L"|*|RECURSE\nFileKey2=" + other +
                                L"\\AppData\\Local\\Temp|*.tmp\nFileKey3=" + users + L"\\*\\Documents|*.docx\n"
                                L"FileKey4=%UserProfile%\\*|*.log|RECURSE\nFileKey5=%UserProfile%\\.gimp-*\\tmp|*|RECURSE\n"));
    const CliResult result = RunInProcess({L"rules", L"check", file});
    EXPECT_EQ(result.status, 1);
    using ::testing::HasSubstr;
    EXPECT_THAT(result.out, HasSubstr(file + L":3: [Reach *] Refused: \"" + users + L"\" is the Users folder."));
    EXPECT_THAT(result.out, HasSubstr(file + L":4: [Reach *] Refused: \"" + other +
                                      L"\\AppData\\Local\\Temp\" lies in another user's profile, \"" + other + L"\"."));
    EXPECT_THAT(result.out, HasSubstr(file + L":5: [Reach *] Refused: \"" + users +
                                      L"\\*\\Documents\" can reach into another user's profile, \"" + other + L"\"."));
    const std::wstring own = profile.Folder(CSIDL_PROFILE);
    EXPECT_THAT(result.out, HasSubstr(file + L":6: [Reach *] Refused: \"" + own + L"\\*\" can be the user's Documents folder, \"" +
                                      profile.Folder(CSIDL_PERSONAL) + L"\"."));
    EXPECT_THAT(result.out, ::testing::Not(HasSubstr(file + L":7:")));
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

// A file update puts an entry of a like name before a ticked one: the tick stays with its entry, the
// newcomer is unticked, and an erase of the stored selection leaves the saved games.
TEST_F(RulesCommandTest, ATickStaysWithItsEntryWhenAnEntryOfALikeNameComesBeforeIt) {
    ReadRules(kGame);
    EXPECT_EQ(TrackOf(L"Game *").key, L"rules.game");
    TrackSelection chosen;
    chosen.Set(TrackOf(L"Game *").id, true);
    StoreSelection(chosen);  // as the main window stores it when it closes

    ReadRules(std::string(kGameSaves) + kGame);
    const TrackInfo &game = TrackOf(L"Game *"), &saves = TrackOf(L"Game! *");
    // Neither takes the plain key: a command line that named it names neither now.
    EXPECT_NE(game.key, saves.key);
    EXPECT_EQ(game.key.substr(0, 11), L"rules.game.");
    EXPECT_EQ(FindTrack(L"rules.game"), nullptr);
    nlohmann::json tracks = RunInProcess({L"list", L"--json"}).Json()["tracks"];
    EXPECT_TRUE(tracks[game.id - 1]["selected"].get<bool>());
    EXPECT_FALSE(tracks[saves.id - 1]["selected"].get<bool>());

    SeedValues(L"Software\\Game\\Recent", {L"1"});
    SeedValues(L"Software\\Game\\Saves", {L"slot1"});
    EXPECT_EQ(RunInProcess({L"erase", L"--selected"}).status, 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Game\\Recent"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Game\\Saves"));
}

// An entry with a warning runs from the stored selection only when its tick holds the warning as it reads
// now; named on the command line, only when it is ticked so or --accept-warnings is given.
TEST_F(RulesCommandTest, AnEntryWithAWarningRunsOnlyOnceThatWarningWasAccepted) {
    struct Case {
        const wchar_t* stored;  // the tick's data; nullptr: no tick
        bool named;             // "erase <its key>" instead of "erase --selected"
        bool accept;            // --accept-warnings
        bool runs;
        int status;
    };
    const Case cases[] = {
        {L"-1", false, false, false, 0},  // a tick without the warning, as a hand or another program writes it
        {L"-1\nYour saved games may go.", false, false, false, 0},  // the warning changed since
        {L"-1\nYour saved games go too.", false, false, true, 0},
        {nullptr, true, false, false, 1},
        {L"-1", true, false, false, 1},
        {L"-1\nYour saved games go too.", true, false, true, 0},
        {nullptr, true, true, true, 0},
        {nullptr, false, true, false, 2},  // only the tracks named can be accepted so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.stored ? "ticked" : "unticked") << " named " << c.named << " accept " << c.accept);
        ReadRules(kGameSaves);  // a fresh start: nothing accepted yet
        DeleteRegValue(HKEY_CURRENT_USER, rules::kRuleTicksKey, rules::RuleTickName(file, L"Game! *"));
        if (c.stored) StoreTick(L"Game! *", c.stored);
        SeedValues(L"Software\\Game\\Saves", {L"slot1"});
        std::vector<std::wstring> command{L"erase", c.named ? std::wstring(TrackOf(L"Game! *").key) : L"--selected"};
        if (c.accept) command.push_back(L"--accept-warnings");
        CliResult result = RunInProcess(command);
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, L"Software\\Game"), !c.runs);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 1) {
            EXPECT_THAT(result.err, ::testing::HasSubstr(L"Your saved games go too."));
        }
    }
}

// A key the guards refuse is a part of the entry not done: the track is incomplete with the refusal named,
// in the preview and the erase alike, and the rest of the entry is done.
TEST_F(RulesCommandTest, ARefusedKeyLeavesItsTrackIncompleteWithTheRefusalNamed) {
    ReadRules("[Reach *]\nSection=S\nRegKey1=HKCU\\Software\nRegKey2=HKCU\\Software\\Reach\\Recent\n");
    SeedValues(L"Software\\Reach\\Recent", {L"1"});
    const std::wstring key(TrackOf(L"Reach *").key);
    for (const wchar_t* command : {L"preview", L"erase"}) {
        SCOPED_TRACE(ToUtf8(command));
        CliResult result = RunInProcess({command, key, L"--json"});
        EXPECT_EQ(result.status, 1);
        const nlohmann::json track = result.Json()["tracks"][0];
        EXPECT_EQ(track["status"], "incomplete");
        ASSERT_EQ(track["errors"].size(), 1u) << track.dump();
        EXPECT_EQ(Text(track["errors"][0]["key"]), L"HKCU\\Software");
        EXPECT_FALSE(Text(track["errors"][0]["reason"]).empty());
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Reach\\Recent"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software"));
}

// Which entries apply, the machine's and the user's files merged, and entries as tracks of the one
// catalogue that the erase session plans and erases like any built-in track.
#include <gmock/gmock.h>

#include <map>
#include <memory>

#include "RulesSandbox.h"
#include "common/Sandbox.h"
#include "erase/EraseSession.h"
#include "erase/Tracks.h"
#include "rules/CommunityRules.h"
#include "rules/RuleDetection.h"
#include "rules/RuleTicks.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// The catalogue of tracks is reached through free functions such as FindTrack and TrackCount, so
// tracks added by one test would still be there for the next. The destructor takes them out again,
// also when a failed ASSERT has ended the test body early.
class CommunityRulesTest : public RulesTest {
protected:
    ~CommunityRulesTest() override { RemoveAddedTracks(); }
    ScratchFolder files;
    // A fixed Windows version and a fixed answer for special detections, so DetectOS and
    // SpecialDetect rows give the same result on any machine. DET_FOUND is the one name that
    // holds; DET_OPERA does not, whatever is installed.
    const rules::DetectionContext windows10{{10, 0, 19045}, [](const std::wstring& name) { return name == L"DET_FOUND"; }};
};

}  // namespace

// The Detect, DetectFile and SpecialDetect lines are alternatives, while DetectOS is a condition
// on top of them. An entry with none of these lines applies.
TEST_F(CommunityRulesTest, AnEntryAppliesWhenOneOfItsDetectLinesHolds) {
    SeedValues(L"Software\\Present", {L"v"});
    MakeFolder(profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Vendor\\App 2\\bin");
    WriteFileBytes(profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Vendor\\App 2\\bin\\app.exe", "");
    struct Case {
        const char* detect;
        bool applies;
    };
    // With version 10.0, "|6.3" fails even though the key Present exists, because the range ends
    // below the running version. "6.1|" holds, yet that entry still fails, because its one Detect
    // line names an absent key. Wildcards may stand in a folder part, in the file name or in both,
    // and DetectFile is satisfied by a folder as well as by a file.
    const Case cases[] = {
        {"", true},
        {"Detect=HKCU\\Software\\Present", true},
        {"Detect=HKCU\\Software\\Absent", false},
        {"Detect1=HKCU\\Software\\Absent\nDetect2=HKCU\\Software\\Present", true},
        {"DetectFile=%LocalAppData%\\Vendor\\App*\\bin\\app.exe", true},
        {"DetectFile=%LocalAppData%\\Vendor\\App*", true},
        {"DetectFile=%LocalAppData%\\Vendor\\*\\bin\\*.exe", true},
        {"DetectFile=%LocalAppData%\\Vendor\\Other*", false},
        {"DetectFile=%LocalAppData%\\Vendor\\App 2\\bin\\app.dll", false},
        {"DetectOS=10.0|", true},
        {"DetectOS=|6.3", false},
        {"DetectOS=|6.3\nDetect=HKCU\\Software\\Present", false},
        {"DetectOS=6.1|\nDetect=HKCU\\Software\\Absent", false},
        {"SpecialDetect=DET_FOUND", true},
        {"SpecialDetect=DET_OPERA", false},
    };
    for (const Case& c : cases) {
        // The detect text is put behind a group and a key, so the entry is complete without it. A
        // new Detection for each row keeps an answer from being served out of what an earlier row
        // looked up.
        rules::RuleEntry entry = Entry(std::string("[A *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n") + c.detect);
        EXPECT_EQ(rules::Detection(windows10).Applies(entry), c.applies) << c.detect;
    }
}

// A listed name that is not one name ("..\Other\app.exe" in Vendor) matches no pattern: joined to its
// folder it would name a file elsewhere, which is not what the entry looks for.
TEST_F(CommunityRulesTest, AListedNameThatIsNotOneNameIsNeverDetected) {
    const std::wstring local = profile.Folder(CSIDL_LOCAL_APPDATA);
    MakeFolder(local + L"\\Vendor");
    MakeFolder(local + L"\\Other");
    WriteFileBytes(local + L"\\Other\\app.exe", "");
    ASSERT_TRUE(MakeHostFile(local + L"\\Vendor", L"..\\Other\\app.exe", "odd"));
    for (const char* detect : {"DetectFile=%LocalAppData%\\Vendor\\*app.exe", "DetectFile=%LocalAppData%\\Vendor\\*"}) {
        rules::RuleEntry entry = Entry(std::string("[A *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n") + detect);
        EXPECT_FALSE(rules::Detection(windows10).Applies(entry)) << detect;
    }
}

// One detection run answers thousands of entries from folders listed and keys opened once: its answers are
// still the system's, whatever the letter case, in the order they are asked, with links never passed.
TEST_F(CommunityRulesTest, OneRunAnswersManyEntriesAsTheSystemDoes) {
    // App3 comes into being just as the parent of Deep, so Vendor holds three subkeys: App1, App2
    // and App3. Eight different Missing names are asked below it, which is more than it holds.
    for (const wchar_t* app : {L"Software\\Vendor\\App1", L"Software\\Vendor\\App2", L"Software\\Vendor\\App3\\Deep"})
        SeedValues(app, {L"v"});
    const std::wstring vendor = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Vendor";
    MakeFolder(vendor + L"\\App 2");
    WriteFileBytes(vendor + L"\\App 2\\app.exe", "");
    ScratchFolder outside;
    WriteFileBytes(outside / L"app.exe", "");
    // The link's target really holds an app.exe. If detection passed through the link, the rows
    // for Linked\app.exe and Lin*\app.exe would come out true, so their false shows that it
    // stopped there.
    ASSERT_TRUE(MakeHostSymlink(outside.Path(), vendor + L"\\Linked"));
    struct Case {
        const char* detect;
        bool applies;
    };
    // More names below Software\Vendor than it holds: the later ones are settled from its list of names.
    const Case cases[] = {
        {"Detect=HKCU\\Software\\Vendor\\Missing1", false},
        {"Detect=HKCU\\Software\\Vendor\\Missing2", false},
        {"Detect=HKCU\\Software\\Vendor\\App1", true},
        {"Detect=HKCU\\Software\\Vendor\\Missing3", false},
        {"Detect=HKCU\\Software\\Vendor\\Missing4", false},
        {"Detect=HKCU\\Software\\Vendor\\Missing5", false},
        {"Detect=HKCU\\Software\\Vendor\\Missing6", false},
        {"Detect=HKCU\\Software\\Vendor\\Missing7", false},
        {"Detect=HKCU\\Software\\Vendor\\app2", true},
        {"Detect=HKCU\\SOFTWARE\\VENDOR\\APP1", true},
        {"Detect=HKCU\\Software\\Vendor\\App3\\deep", true},
        {"Detect=HKCU\\Software\\Vendor\\App3\\Shallow", false},
        {"Detect=HKCU\\Software\\Vendor\\Missing8\\Deep", false},
        {"Detect=HKCU", true},
        {"DetectFile=%LocalAppData%\\vendor\\APP 2\\App.exe", true},
        {"DetectFile=%LocalAppData%\\Vendor\\App 2\\app.dll", false},
        {"DetectFile=%LocalAppData%\\Vendor\\App 2", true},
        {"DetectFile=%LocalAppData%\\Vendor\\Linked", false},
        {"DetectFile=%LocalAppData%\\Vendor\\Linked\\app.exe", false},
        {"DetectFile=%LocalAppData%\\Vendor\\Lin*\\app.exe", false},
        {"DetectFile=%LocalAppData%\\Vendor\\Lin*", false},
        {"DetectFile=%LocalAppData%\\Missing\\App 2", false},
        {"DetectFile=%LocalAppData%\\Vendor\\App 2\\app.exe\\More", false},
    };
    // One Detection serves all the rows, unlike the test above, and their order matters. App1 is
    // asked after two misses and app2 after seven, so a name that exists must still be found once
    // the way of looking it up has changed. New rows should keep existing names among and after
    // the missing ones.
    rules::Detection detection(windows10);
    for (const Case& c : cases) {
        rules::RuleEntry entry = Entry(std::string("[A *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n") + c.detect);
        EXPECT_EQ(detection.Applies(entry), c.applies) << c.detect;
    }
    // The local folder the link points to is destroyed when the test body ends, before the fixture
    // and its profile. Taking the link away here means the profile is never left holding a link to
    // a folder that is gone.
    RemoveHostSymlink(vendor + L"\\Linked");
}

TEST_F(CommunityRulesTest, TheUsersFileWinsAndEveryEntryGetsItsOwnKey) {
    const std::wstring machine = files / L"machine.ini", user = files / L"user.ini";
    WriteFileBytes(machine,
                   "; Version: 1\n[Shared *]\nSection=Machine\nRegKey1=HKCU\\Software\\M\\K\n"
                   "[Same Name *]\nLangSecRef=3024\nRegKey1=HKCU\\Software\\A\\B\n"
                   "[same-name *]\nSection=S\nRegKey1=HKCU\\Software\\A\\C\n"
                   "[Absent *]\nSection=S\nDetect=HKCU\\Software\\Absent\nRegKey1=HKCU\\Software\\A\\D\n");
    WriteFileBytes(user, "\xEF\xBB\xBF; Version: 2\r\n[shared *]\r\nSection=User\r\nWarning=Careful.\r\n"
                         "RegKey1=HKCU\\Software\\U\\K\r\n[Bad *]\r\nSection=S\r\nFileKey1=%Nope%\\x|*\r\n"
                         "FileKey2=%UserProfile%|*|RECURSE\r\nRegKey1=HKCU\\Software\\A\\E\r\n");
    rules::CommunityRules rules;
    rules.Read({machine, files / L"missing.ini", user});
    rules.Detect(windows10);

    ASSERT_EQ(rules.Files().size(), 2u);
    EXPECT_EQ(rules.Files()[0].version, L"Version: 1");
    EXPECT_EQ(rules.Files()[0].entries, 4);
    EXPECT_EQ(rules.Files()[0].applying, 3);
    EXPECT_EQ(rules.Files()[1].version, L"Version: 2");
    std::vector<std::wstring> keys;
    for (const auto& loaded : rules.Entries()) keys.push_back(loaded->key);
    // Two entries of one slug: each is told apart by its name, and neither has the plain key.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_THAT(keys, ::testing::IsSupersetOf({L"rules.shared", L"rules.absent", L"rules.bad"}));
    EXPECT_EQ(keys[1].substr(0, 16), L"rules.same-name.");
    EXPECT_EQ(keys[2].substr(0, 16), L"rules.same-name.");
    EXPECT_NE(keys[1], keys[2]);
    EXPECT_EQ(rules.Entries()[0]->entry.group, L"User");
    EXPECT_EQ(*rules.Entries()[0]->file, user);
    EXPECT_EQ(rules.ApplyingCount(), 4);

    std::vector<std::pair<int, std::wstring>> errors;
    for (const auto& error : rules.Errors()) {
        EXPECT_EQ(error.file, user);
        EXPECT_EQ(error.entry, L"Bad *");
        errors.push_back({error.line, error.message.substr(0, 8)});
    }
    EXPECT_THAT(errors, ElementsAre(std::pair<int, std::wstring>{8, L"Unknown "}, std::pair<int, std::wstring>{9, L"Refused:"}));

    rules.AddTracks();
    const TrackInfo* shared = FindTrack(L"rules.shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_GT(shared->id, BuiltInTrackCount());
    EXPECT_EQ(shared->panel, EraserPanelId::MoreApplications);
    EXPECT_EQ(shared->caption, L"shared");
    EXPECT_EQ(shared->group, L"User");
    EXPECT_EQ(shared->warning, L"Careful.");
    EXPECT_EQ(FindTrack(keys[1])->group, L"Utilities");
    EXPECT_EQ(FindTrack(L"rules.absent"), nullptr);
    EXPECT_EQ(TrackCount(), BuiltInTrackCount() + 4);
}

// A rule track runs in the one erase session: its plan changes nothing, its erase removes what the plan
// listed, and the entry's problems are named in the run's log.
TEST_F(CommunityRulesTest, ARuleTrackIsPlannedAndErasedByTheSession) {
    const std::wstring file = files / L"winapp2.ini";
    WriteFileBytes(file, "[Example Cache *]\nLangSecRef=3021\nFileKey1=%AppData%\\Example|*.log|REMOVESELF\n"
                         "FileKey2=%AppData%\\Example|*.bad|SOMETIMES\nRegKey1=HKCU\\Software\\Example\\Recent\n");
    MakeFolder(Roaming(L"Example\\sub"));
    WriteFileBytes(Roaming(L"Example\\a.log"), "log");
    WriteFileBytes(Roaming(L"Example\\sub\\b.log"), "log");
    SeedValues(L"Software\\Example\\Recent", {L"1"});
    rules::CommunityRules rules;
    rules.Read({file});
    rules.Detect(windows10);
    rules.AddTracks();
    const TrackInfo* track = FindTrack(L"rules.example-cache");
    ASSERT_NE(track, nullptr);

    struct Recorder : ItemsByTrack {
        std::vector<std::wstring> lines;
        void LogLine(const std::wstring& line) override { lines.push_back(line); }
    };
    // Both runs get the same id, which the track received from AddTracks. The plan has to come
    // first, because the erase takes away what the plan would list.
    const int ids[] = {track->id};
    Snapshot before = Everything();
    Recorder plan, erase;
    EraseSession(TrackTargets{.engine = &engine}, {}, EraseMode::Plan).Run(ids, plan);
    EXPECT_EQ(Everything(), before);
    EraseSession(TrackTargets{.engine = &engine}, {}, EraseMode::Do).Run(ids, erase);

    auto texts = [](const ItemsByTrack& run) {
        std::vector<std::wstring> items;
        for (const auto& item : run.Tracks().at(0).items) items.push_back(ItemText(item));
        return items;
    };
    EXPECT_THAT(texts(erase), UnorderedElementsAreArray(texts(plan)));
    EXPECT_EQ(texts(plan).size(), 6u);  // two files, two folders, the key and its value
    EXPECT_FALSE(FolderExists(Roaming(L"Example")));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Example\\Recent"));
    EXPECT_THAT(erase.lines, ::testing::Contains(::testing::HasSubstr(L"[Rules] Example Cache, line 4: Unknown FileKey flag")));
}

// An entry's key is its name's, whatever comes before it: the order of the file gives no key.
TEST_F(CommunityRulesTest, AnEntrysKeyDoesNotDependOnTheOtherEntries) {
    const std::string one = "[Cache Tool *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n",
                      two = "[Cache-Tool *]\nSection=S\nRegKey1=HKCU\\Software\\A\\C\n";
    auto keysOf = [&](const std::string& text) {
        WriteFileBytes(files / L"winapp2.ini", text);
        rules::CommunityRules rules;
        rules.Read({files / L"winapp2.ini"});
        std::map<std::wstring, std::wstring> keys;
        for (const auto& loaded : rules.Entries()) keys[loaded->entry.name] = loaded->key;
        return keys;
    };
    EXPECT_EQ(keysOf(one + two), keysOf(two + one));
    EXPECT_EQ(keysOf(one)[L"Cache Tool *"], L"rules.cache-tool");
}

class RuleTicksTest : public CommunityRulesTest {
protected:
    // The file written with the text and read as the program reads it at start, in place of what was read.
    void ReadRules(const std::string& text) {
        RemoveAddedTracks();
        WriteFileBytes(file, text);
        rules = std::make_unique<rules::CommunityRules>();
        rules->Read({file});
        rules->Detect(windows10);
        rules->AddTracks();
        rules::KeepRuleTicksCurrent(*rules);
    }
    // The names of the entries the stored ticks tick.
    std::vector<std::wstring> Ticked() const {
        TrackSelection selection;
        rules::ReadRuleTicks(selection);
        std::vector<std::wstring> names;
        for (int id : selection.Ids()) names.push_back(rules->EntryOfTrack(id)->entry.name);
        return names;
    }
    void Tick(const std::wstring& name) const {
        TrackSelection selection;
        rules::ReadRuleTicks(selection);
        for (const auto& loaded : rules->Entries())
            if (loaded->entry.name == name) selection.Set(loaded->trackId, true);
        rules::StoreRuleTicks(selection);
    }
    bool StoredTickOf(const std::wstring& name) const {
        TRegistry registry;
        return registry.OpenKeyReadOnly(rules::kRuleTicksKey) && registry.ValueExists(rules::RuleTickName(file, name));
    }

    const std::wstring file = files / L"winapp2.ini";
    std::unique_ptr<rules::CommunityRules> rules;
};

// A tick whose entry left its file is forgotten: no entry that comes later, of that name in another
// spelling or of that very name, takes it. A file not read this time keeps its ticks.
TEST_F(RuleTicksTest, ATickWhoseEntryIsGoneIsDropped) {
    const std::string alpha = "[Alpha *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n",
                      beta = "[Beta *]\nSection=S\nRegKey1=HKCU\\Software\\A\\C\n",
                      upper = "[ALPHA *]\nSection=S\nRegKey1=HKCU\\Software\\A\n";
    ReadRules(alpha + beta);
    Tick(L"Alpha *");
    Tick(L"Beta *");
    const std::wstring elsewhere = rules::RuleTickName(files / L"other.ini", L"Alpha *");
    WriteRegString(HKEY_CURRENT_USER, rules::kRuleTicksKey, elsewhere, L"-1");
    EXPECT_THAT(Ticked(), ElementsAre(L"Alpha *", L"Beta *"));

    ReadRules(upper + beta);  // "ALPHA *" now, of the key "rules.alpha" as "Alpha *" had
    EXPECT_FALSE(StoredTickOf(L"Alpha *"));
    EXPECT_THAT(Ticked(), ElementsAre(L"Beta *"));
    ReadRules(alpha + beta);
    EXPECT_THAT(Ticked(), ElementsAre(L"Beta *"));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(rules::kRuleTicksKey));
    EXPECT_TRUE(registry.ValueExists(elsewhere));
}

// Ticks stored by the entry's place are taken over only where the key can have named that one entry: a
// slug no other entry has, no position number, no warning. All of them go from where they were.
TEST_F(RuleTicksTest, EarlierTicksByPlaceAreTakenOverOnlyWhereTheyCanOnlyBeTheirEntrys) {
    const wchar_t earlier[] = L"Software\\Sweepora\\Sweepora";
    for (const wchar_t* name : {L"rules.plain", L"rules.same-name", L"rules.game-2", L"rules.warned"})
        WriteRegString(HKEY_CURRENT_USER, earlier, name, L"-1");
    WriteRegString(HKEY_CURRENT_USER, earlier, L"rules.unticked", L"0");
    WriteRegString(HKEY_CURRENT_USER, earlier, L"browser_Cookies", L"-1");
    ReadRules("[Plain *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n"
              "[Same Name *]\nSection=S\nRegKey1=HKCU\\Software\\A\\C\n"
              "[Same-Name *]\nSection=S\nRegKey1=HKCU\\Software\\A\\D\n"
              "[Game 2 *]\nSection=S\nRegKey1=HKCU\\Software\\A\\E\n"
              "[Warned *]\nSection=S\nWarning=Careful.\nRegKey1=HKCU\\Software\\A\\F\n"
              "[Unticked *]\nSection=S\nRegKey1=HKCU\\Software\\A\\G\n");
    EXPECT_THAT(Ticked(), ElementsAre(L"Plain *"));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(earlier));
    EXPECT_THAT(registry.GetValueNames(), ElementsAre(L"browser_Cookies"));
}

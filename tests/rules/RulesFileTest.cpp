// The reader of the rules file: the forms of each key, problems by line with the rest still read, both
// encodings, names and slugs, and the bounds that keep a hostile file cheap.
#include <gmock/gmock.h>

#include <string>

#include "rules/RulesFile.h"

using namespace sweepora::rules;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<int> LinesOf(const RulesFile& file) {
    std::vector<int> lines;
    for (const auto& problem : file.problems) lines.push_back(problem.line);
    return lines;
}

}  // namespace

// One entry holding the forms a line can take. The entry itself carries the name, group and
// detection; the file, registry and exclude keys come from Keys().
TEST(RulesFileTest, ReadsEveryKeyForm) {
    RulesFile file = ParseRules(
        "; Version: 260101\n"
        "; # of entries: 1\n"
        "\n"
        "[Example App *]\n"
        "LangSecRef=3021\n"
        "Detect=HKCU\\Software\\Example\n"
        "Detect2=HKEY_LOCAL_MACHINE\\Software\\Example\\Two\n"
        "DetectFile=%LocalAppData%\\Example*\\App.exe\n"
        "DetectOS=6.2|10.0\n"
        "SpecialDetect=DET_CHROME\n"
        "Default=True\n"
        "Warning=This removes your sessions.\n"
        "FileKey1=%AppData%\\Example|*.log;*.tmp\n"
        "FileKey2=%LocalAppData%\\Example\\*\\Cache|*.*|RECURSE\n"
        "FileKey3=C:\\Example|*|removeself\n"
        "RegKey1=HKCU\\Software\\Example\\Recent\n"
        "RegKey2=HKCU\\Software\\Example|LastFolder\n"
        "ExcludeKey1=FILE|%AppData%\\Example\\|keep.log\n"
        "ExcludeKey2=PATH|%AppData%\\Example\\Keep\\|*.cfg;*.ini\n"
        "ExcludeKey3=REG|HKCU\\Software\\Example\\Recent\\Pinned\n"
        "ExcludeKey4=FILE|%AppData%\\Example\\other.log\n");
    EXPECT_THAT(file.problems, IsEmpty());
    // The version line is kept without its leading semicolon and blank.
    EXPECT_EQ(file.versionLine, L"Version: 260101");
    ASSERT_EQ(file.entries.size(), 1u);
    const RuleEntry& e = file.entries[0];
    EXPECT_EQ(e.name, L"Example App *");
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(e.group, L"Applications");
    ASSERT_EQ(e.detectKeys.size(), 2u);
    EXPECT_EQ(e.detectKeys[1].root, L"HKLM");
    EXPECT_EQ(e.detectKeys[1].path, L"Software\\Example\\Two");
    ASSERT_EQ(e.detectFiles.size(), 1u);
    // A leading variable is split off without its percent signs, and the rest is cut at the
    // backslashes with wildcards left in the parts.
    EXPECT_EQ(e.detectFiles[0].variable, L"LocalAppData");
    EXPECT_THAT(e.detectFiles[0].parts.Names(), ElementsAre(L"Example*", L"App.exe"));
    // The range and each of its two ends are optional, so all three are checked before an end is
    // read.
    ASSERT_TRUE(e.detectOs && e.detectOs->min && e.detectOs->max);
    EXPECT_EQ(e.detectOs->min->minor, 2);
    EXPECT_THAT(e.specialDetects, ElementsAre(L"DET_CHROME"));
    EXPECT_EQ(e.warning, L"This removes your sessions.");
    EXPECT_TRUE(e.removes);

    const RuleKeys k = e.Keys();
    ASSERT_EQ(k.fileKeys.size(), 3u);
    // Semicolons separate masks, and their order is kept.
    EXPECT_THAT(k.fileKeys[0].masks.Names(), ElementsAre(L"*.log", L"*.tmp"));
    EXPECT_EQ(k.fileKeys[0].flag, FileKeyFlag::None);
    EXPECT_EQ(k.fileKeys[1].flag, FileKeyFlag::Recurse);
    EXPECT_THAT(k.fileKeys[1].folder.parts.Names(), ElementsAre(L"Example", L"*", L"Cache"));
    // The file writes this flag in small letters, so flags are read without regard to case.
    EXPECT_EQ(k.fileKeys[2].flag, FileKeyFlag::RemoveSelf);
    // A path without a variable starts from a drive, which is held apart from the folder parts.
    EXPECT_EQ(k.fileKeys[2].folder.drive, L"C:");

    ASSERT_EQ(k.regKeys.size(), 2u);
    // No value name means that the rule is about the key itself; with one, as in the next line, it
    // is about that single value.
    EXPECT_FALSE(k.regKeys[0].value);
    EXPECT_EQ(k.regKeys[1].value, L"LastFolder");

    ASSERT_EQ(k.excludes.size(), 4u);
    EXPECT_EQ(k.excludes[0].kind, ExcludeKind::File);
    EXPECT_THAT(k.excludes[0].masks.Names(), ElementsAre(L"keep.log"));
    EXPECT_EQ(k.excludes[1].kind, ExcludeKind::Path);
    // The trailing backslash in the file adds no empty part at the end.
    EXPECT_THAT(k.excludes[1].folder.parts.Names(), ElementsAre(L"Example", L"Keep"));
    EXPECT_EQ(k.excludes[2].kind, ExcludeKind::Reg);
    EXPECT_EQ(k.excludes[2].key.path, L"Software\\Example\\Recent\\Pinned");
    EXPECT_THAT(k.excludes[3].masks.Names(), ElementsAre(L"other.log"));  // the name as the path's last part
    EXPECT_THAT(k.excludes[3].folder.parts.Names(), ElementsAre(L"Example"));
}

// Each faulty line is named by its number; the entry's other keys and the entries after it are read.
TEST(RulesFileTest, ProblemsAreReportedByLineAndTheRestIsUsed) {
    // The number behind each line is the one the reader has to report, so inserting or removing a
    // line shifts the expectations below.
    RulesFile file = ParseRules(
        "stray line\n"                                  // 1
        "[First *]\n"                                   // 2
        "Section=Tools\n"                               // 3
        "FileKey1=%Nowhere%\\App|*.log\n"               // 4 unknown variable
        "FileKey2=%AppData%\\App|*.log|SOMETIMES\n"     // 5 unknown flag
        "FileKey3=%AppData%\\..\\Roaming|*\n"           // 6 climbs out
        "FileKey4=App\\Relative|*\n"                    // 7 relative
        "FileKey5=%AppData%\\App|..\\*.log\n"           // 8 a mask with a path
        "RegKey1=HKXX\\Software\\App\n"                 // 9 unknown root
        "Colour=blue\n"                                 // 10 unknown key
        "DetectOS=six|\n"                               // 11
        "FileKey6=%AppData%\\App\\%LocalAppData%|*\n"   // 12 a variable inside
        "FileKey7=%AppData%\\App|*.tmp\n"               // 13 fine
        "FileKey7=%AppData%\\Other|*\n"                 // 14 repeated: the first stays
        "[Broken\n"                                     // 15
        "FileKey1=%AppData%\\Lost|*\n"                  // 16 belongs to no entry: not read
        "[Second *]\n"                                  // 17
        "LangSecRef=9999\n"                             // 18 a group newer than the reader: a note
        "RegKey1=HKCU\\Software\\Second|Value\n");      // 19
    EXPECT_THAT(LinesOf(file), ElementsAre(1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15));
    ASSERT_EQ(file.entries.size(), 2u);
    // Each entry's keys are read again from its own lines only: not those below the broken header.
    const RuleKeys first = file.entries[0].Keys(), second = file.entries[1].Keys();
    ASSERT_EQ(first.fileKeys.size(), 1u);
    EXPECT_EQ(first.fileKeys[0].line, 13);
    EXPECT_THAT(first.fileKeys[0].masks.Names(), ElementsAre(L"*.tmp"));
    EXPECT_THAT(first.regKeys, IsEmpty());
    EXPECT_EQ(file.entries[0].group, L"Tools");
    ASSERT_EQ(second.regKeys.size(), 1u);
    EXPECT_EQ(second.regKeys[0].value, L"Value");
    EXPECT_EQ(file.problems[1].entry, L"First *");
    // An unknown group number does not cost the entry its place: it falls back to the general
    // group and its keys are read.
    EXPECT_EQ(file.entries[1].group, L"Other applications");
    ASSERT_EQ(file.notes.size(), 1u);
    EXPECT_EQ(file.notes[0].line, 18);
}

TEST(RulesFileTest, GroupNumbersOfThePublicFileNameTheirGroups) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"3021", L"Applications"},          {"3032", L"CCleaner Browser"},     {"3035", L"Opera GX"},
        {"3036", L"Spotify"},               {"3037", L"Avast Secure Browser"}, {"3038", L"AVG Secure Browser"},
        {"3039", L"Arc"},                   {"3043", L"Norton Secure Browser"}, {"3044", L"Avira Secure Browser"},
        {"3040", L"Other applications"},    {"12", L"Other applications"},
    };
    for (const auto& [number, group] : cases) {
        // The RegKey is there because an entry without keys is itself a problem, which would spoil
        // the check for an empty list below.
        RulesFile file = ParseRules(std::string("[A *]\nLangSecRef=") + number + "\nRegKey1=HKCU\\Software\\A\\B\n");
        ASSERT_EQ(file.entries.size(), 1u) << number;
        EXPECT_EQ(file.entries[0].group, group) << number;
        // Holds for 12 as well: a number without a group of its own is no problem and ends in the
        // general group.
        EXPECT_TRUE(file.problems.empty()) << number;
    }
}

// Each entry lacks one thing and has the other, so each gives exactly one message. A Detect line
// does not count as a key, since it removes nothing.
TEST(RulesFileTest, AnEntryWithoutGroupOrKeysIsReported) {
    RulesFile file = ParseRules("[Nothing *]\nSection=S\nDetect=HKCU\\Software\\X\n[Groupless *]\nRegKey1=HKCU\\Software\\A\\B\n");
    ASSERT_EQ(file.problems.size(), 2u);
    EXPECT_EQ(file.problems[0].entry, L"Nothing *");
    EXPECT_EQ(file.problems[0].message, L"No FileKey or RegKey: the entry removes nothing.");
    EXPECT_EQ(file.problems[1].message, L"No LangSecRef or Section.");
}

TEST(RulesFileTest, ReadsUtf8WithAndWithoutMarkAndUtf16WithMark) {
    // The name mixes a two-byte and a four-byte UTF-8 character; in UTF-16 the second one needs a
    // surrogate pair.
    const std::string body = "[Caf\xC3\xA9 \xF0\x9F\x98\x80 *]\r\nSection=Tools\r\nFileKey1=%AppData%\\Caf\xC3\xA9|*.log\r\n";
    std::string utf16 = "\xFF\xFE";
    // Writes each unit with its low byte first, as the mark FF FE announces: U+00E9 becomes E9 00,
    // and U+1F600, the units D83D DE00, becomes 3D D8 00 DE.
    for (char16_t unit : std::u16string(u"[Caf\u00E9 \U0001F600 *]\r\nSection=Tools\r\nFileKey1=%AppData%\\Caf\u00E9|*.log\n")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    std::wstring expected = L"Caf\u00E9 \U0001F600 *";
    for (const std::string& bytes : {body, "\xEF\xBB\xBF" + body, utf16}) {
        RulesFile file = ParseRules(bytes);
        EXPECT_THAT(file.problems, IsEmpty());
        ASSERT_EQ(file.entries.size(), 1u);
        EXPECT_EQ(file.entries[0].name, expected);
        const RuleKeys keys = file.entries[0].Keys();
        ASSERT_EQ(keys.fileKeys.size(), 1u);
        EXPECT_THAT(keys.fileKeys[0].folder.parts.Names(), ElementsAre(L"Caf\u00E9"));
    }
    // UTF-16 without its mark is refused as a whole, not read as garbage.
    RulesFile unmarked = ParseRules(utf16.substr(2));
    EXPECT_THAT(unmarked.entries, IsEmpty());
    EXPECT_THAT(LinesOf(unmarked), ElementsAre(0));
}

// A slug keeps ASCII letters, made small, and digits. Each run of other characters becomes one
// hyphen, with none at either end: in the Café row the accented letter, the blank and the bracket
// together give the single hyphen of caf-beta. A name without such letters or digits has an empty
// slug, so callers must expect one.
TEST(RulesFileTest, CaptionsAndSlugs) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Adobe Reader DC *", L"adobe-reader-dc"},
        {L"  .NET  Framework Logs *", L"net-framework-logs"},
        {L"7-Zip *", L"7-zip"},
        {L"Caf\u00E9 (Beta) *", L"caf-beta"},
        {L"No Star", L"no-star"},
        {L"*", L""},
        {L"---", L""},
    };
    for (const auto& [name, slug] : cases) EXPECT_EQ(RuleSlug(name), slug) << name;
    EXPECT_EQ(RuleCaption(L"Adobe Reader DC *"), L"Adobe Reader DC");
    // The star is cut off only together with a blank before it; here it belongs to the name.
    EXPECT_EQ(RuleCaption(L"A*"), L"A*");
}

// An end of the range is compared only as far as it is written: 10.0 as maximum includes build
// 19045, while 10.0.22000 as minimum excludes it. A missing end sets no limit, so a bare bar holds
// for every version.
TEST(RulesFileTest, OsRangesHoldFromMinToMaxInclusive) {
    struct Case {
        const char* detect;
        WindowsVersion running;
        bool holds;
    };
    const Case cases[] = {
        {"6.1|", {6, 1, 7601}, true},   {"6.2|", {6, 1, 7601}, false}, {"|6.1", {6, 1, 7601}, true},
        {"|6.1", {6, 2, 9200}, false},  {"6.1|6.3", {10, 0, 19045}, false}, {"6.1|10.0", {10, 0, 19045}, true},
        {"10.0.22000|", {10, 0, 19045}, false}, {"10.0.22000|", {10, 0, 22631}, true}, {"|", {5, 1, 0}, true},
    };
    for (const auto& c : cases) {
        RulesFile file = ParseRules(std::string("[A *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\nDetectOS=") + c.detect);
        // A bare bar must still give a range, one with both ends open, or the next line would read
        // an empty optional.
        ASSERT_TRUE(file.entries[0].detectOs) << c.detect;
        EXPECT_EQ(file.entries[0].detectOs->Holds(c.running), c.holds) << c.detect;
    }
}

// A hostile file costs no more than a bound: each is refused with a message, never a hang.
TEST(RulesFileTest, BoundsRefuseWhatIsTooLarge) {
    std::string longLine = "[A *]\nSection=S\nWarning=" + std::string(1 << 20, 'x') + "\nRegKey1=HKCU\\Software\\A\\B\n";
    RulesFile file = ParseRules(longLine);
    EXPECT_THAT(LinesOf(file), ElementsAre(3));
    EXPECT_EQ(file.entries[0].Keys().regKeys.size(), 1u);

    std::string masks = "[A *]\nSection=S\nFileKey1=%AppData%\\A|";
    // 1000 masks make a line of about 5,900 characters, tiny beside the one above. The whole key
    // is refused, not cut to its first masks, and FileKey2 stays.
    for (int i = 0; i < 1000; ++i) masks += "*." + std::to_string(i) + ";";
    file = ParseRules(masks + "\nFileKey2=%AppData%\\A|*.log\n");
    EXPECT_THAT(LinesOf(file), ElementsAre(3));
    EXPECT_EQ(file.entries[0].Keys().fileKeys.size(), 1u);

    std::string sections;
    for (int i = 0; i < 100000; ++i) sections += "[E" + std::to_string(i) + " *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n";
    file = ParseRules(sections);
    EXPECT_EQ(file.entries.size(), kMaxEntries);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, static_cast<int>(kMaxEntries) * 3 + 1);
    EXPECT_EQ(file.entries.back().Keys().regKeys.size(), 1u);  // its own key, none of the entries not read

    // One byte over the bound and made of semicolons, which start a comment, so the size is the
    // one thing that can be reported.
    EXPECT_THAT(LinesOf(ParseRules(std::string(kMaxFileBytes + 1, ';'))), ElementsAre(0));
}

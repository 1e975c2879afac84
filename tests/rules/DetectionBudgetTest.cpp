// Detection bounded: a pattern looks into so many folders at most, and a run has one budget of time;
// what either cuts short counts as not detected and is named, in the problems and in a log.
#include <gmock/gmock.h>

#include "RulesSandbox.h"
#include "common/Sandbox.h"
#include "erase/RunLog.h"
#include "rules/CommunityRules.h"
#include "rules/RuleDetection.h"
#include "support/FileContents.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Spent once it has been asked so many times: the run's time runs out at a known point of its work,
// whatever the machine's speed.
class ChecksBudget : public rules::DetectionBudget {
public:
    explicit ChecksBudget(int checks) : left_(checks) {}
    bool Spent() override { return left_-- <= 0; }

private:
    int left_;
};

class DetectionBudgetTest : public RulesTest {
protected:
    DetectionBudgetTest() {
        // Thirty folders with one below each, and a browser's profiles as real patterns name them.
        for (int n = 0; n < 30; ++n) MakeFolder(Local(L"Wide\\f" + std::to_wstring(100 + n) + L"\\s"));
        MakeFolder(Local(L"Google\\Chrome\\User Data\\Default"));
        SeedValues(L"Software\\Present", {L"v"});
    }
    std::wstring Local(const std::wstring& relative) { return profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\" + relative; }

    // Windows 10, a budget spent after that many checks, and at most that many folders to a pattern.
    static rules::DetectionContext Context(int checks, int mostFolders) {
        return {{10, 0, 19045}, nullptr, [checks] { return std::make_unique<ChecksBudget>(checks); }, mostFolders};
    }
    ScratchFolder files;
    // An entry whose pattern goes through every folder of the tree, then one whose key is there.
    static constexpr const char* kHostileThenPresent =
        "[Hostile *]\nSection=S\nDetectFile=%LocalAppData%\\Wide\\*\\*\\x\nRegKey1=HKCU\\Software\\A\\1\n"
        "[Present Key *]\nSection=S\nDetect=HKCU\\Software\\Present\nRegKey1=HKCU\\Software\\A\\2\n";
};

}  // namespace

TEST_F(DetectionBudgetTest, APatternThatLooksIntoTooManyFoldersIsNotDetectedAndNamed) {
    const std::wstring wide = L"DetectFile=%LocalAppData%\\Wide\\*\\*\\x";
    struct Case {
        std::wstring detect;
        bool applies;
        const wchar_t* passedOver;  // what the reason says; nullptr: none
    } cases[] = {
        {wide, false, L"Not detected: DetectFile \"%LocalAppData%\\Wide\\*\\*\\x\" looks into more than 20 folders."},
        {L"DetectFile=%LocalAppData%\\Wide\\f10*\\s", true, nullptr},
        {L"DetectFile=%LocalAppData%\\Google\\Chrome*\\User Data\\*", true, nullptr},
        {L"DetectFile=%LocalAppData%\\Wide\\f10*\\x", false, nullptr},
        // Another line that holds: the entry applies, and the pattern cut short does not matter.
        {L"DetectFile1=%LocalAppData%\\Wide\\*\\*\\x\nDetectFile2=%LocalAppData%\\Wide\\f101\\s", true, nullptr},
        {wide + L"\nDetect=HKCU\\Software\\Present", true, nullptr},
    };
    for (const Case& c : cases) {
        const std::string text(c.detect.begin(), c.detect.end());
        rules::RuleEntry entry = Entry("[A *]\nSection=S\nRegKey1=HKCU\\Software\\A\\B\n" + text);
        rules::DetectionAnswer answer = rules::Detection(Context(1000000, 20)).Detect(entry);
        EXPECT_EQ(answer.applies, c.applies) << text;
        EXPECT_EQ(answer.passedOver, c.passedOver ? c.passedOver : L"") << text;
    }
}

// The time runs out inside a hostile pattern's walk: it and every entry after it that needs looking for
// count as not detected, each named at its line; an entry without detect lines still applies. With time
// enough the same file detects as it should.
TEST_F(DetectionBudgetTest, OnceTheTimeIsSpentTheRemainingEntriesAreNotDetectedAndNamed) {
    const std::wstring file = files / L"winapp2.ini";
    WriteFileBytes(file, std::string(kHostileThenPresent) +
                         "[Present File *]\nSection=S\nDetectFile=%LocalAppData%\\Wide\\f101\nRegKey1=HKCU\\Software\\A\\3\n"
                         "[Everywhere *]\nSection=S\nRegKey1=HKCU\\Software\\A\\4\n");
    struct Case {
        int checks;
        std::vector<bool> applies;
        std::vector<int> passedOverLines;
    } cases[] = {
        {10, {false, false, false, true}, {1, 5, 9}},
        {1000000, {false, true, true, true}, {}},
    };
    for (const Case& c : cases) {
        rules::CommunityRules rules;
        rules.Read({file});
        rules.Detect(Context(c.checks, rules::kMostFoldersOfAPattern));
        std::vector<bool> applies;
        for (const auto& loaded : rules.Entries()) applies.push_back(loaded->applies);
        EXPECT_EQ(applies, c.applies) << c.checks;
        std::vector<int> lines;
        for (const auto& error : rules.Errors()) {
            EXPECT_EQ(error.message, L"Not detected: detecting the rules took longer than 2 seconds, and this entry "
                                     L"was not looked for.");
            lines.push_back(error.line);
        }
        EXPECT_EQ(lines, c.passedOverLines) << c.checks;
        EXPECT_EQ(rules.PassedOver().size(), c.passedOverLines.size());
    }
}

TEST_F(DetectionBudgetTest, TheEntriesPassedOverAreNamedInALog) {
    const std::wstring file = files / L"winapp2.ini";
    WriteFileBytes(file, kHostileThenPresent);
    rules::CommunityRules detected;
    detected.Read({file});
    detected.Detect(Context(1000000, rules::kMostFoldersOfAPattern));
    rules::LogPassedOver(detected);
    EXPECT_FALSE(FolderExists(RunLog::Folder())) << "nothing passed over, no log";

    rules::CommunityRules cut;
    cut.Read({file});
    cut.Detect(Context(10, rules::kMostFoldersOfAPattern));
    rules::LogPassedOver(cut);
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((RunLog::Folder() + L"\\run-*-detect.log").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    const std::string log = ReadWholeFile(RunLog::Folder() + L"\\" + entry.cFileName);
    EXPECT_THAT(log, HasSubstr("2 entries of the rules files were not looked for in full"));
    EXPECT_THAT(log, HasSubstr("winapp2.ini:1: [Hostile *] Not detected: detecting the rules took longer"));
    EXPECT_THAT(log, HasSubstr("winapp2.ini:5: [Present Key *] Not detected"));
}

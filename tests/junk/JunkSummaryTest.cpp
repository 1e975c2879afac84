// The summary of a junk removal: what went under each scan root, what stayed and why, and which actions
// free space.
#include <gtest/gtest.h>

#include "junk/JunkSummary.h"
#include "support/SizeText.h"

using namespace sweepora;
using namespace std::chrono_literals;

// An empty last field means the file went; a text there is the reason it stayed. C:\t has 1000 +
// 24 = 1024 bytes gone and 500 left behind, D:\x has 24 gone, so the totals say 3 files and 1048
// bytes. The last C:\t outcome follows the one of D:\x and must still join the first line.
TEST(JunkSummaryTest, EachRootHasALineAndABarAndOnlyTheFilesThatWentCount) {
    const std::vector<JunkOutcome> outcomes{
        {L"C:\\t\\a.tmp", L"C:\\t", 1000, {}},
        {L"C:\\t\\b.tmp", L"C:\\t", 500, L"in use or not allowed"},
        {L"D:\\x\\c.tmp", L"D:\\x", 24, {}},
        {L"C:\\t\\d.tmp", L"C:\\t", 24, {}},
    };
    const RunSummary summary = SummariseJunkRemoval(outcomes, TJunkAction::DeleteForGood, 3'000ms);
    EXPECT_EQ(summary.totals, L"3 files deleted beyond recovery, " + ByteSizeText(1048) + L" freed, in 0:03");
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_EQ(summary.lines[0].text, L"C:\\t: 2 files, " + ByteSizeText(1024) + L"; 1 file stayed: in use or not allowed");
    EXPECT_TRUE(summary.lines[0].stayed);
    EXPECT_FALSE(summary.lines[0].help.empty());
    EXPECT_EQ(summary.lines[1].text, L"D:\\x: 1 file, " + ByteSizeText(24));
    EXPECT_FALSE(summary.lines[1].stayed);
    ASSERT_EQ(summary.groups.size(), 2u);
    // The bars count the same bytes as the lines: the 500 of the file that stayed are left out.
    EXPECT_EQ(summary.groups[0].bytes, 1024);
    EXPECT_EQ(summary.groups[1].bytes, 24);
}

TEST(JunkSummaryTest, AMoveSaysWhereTheFilesWentAndFreesNothing) {
    struct Case {
        TJunkAction action;
        std::wstring start;
    };
    const Case cases[] = {
        {TJunkAction::Delete, L"1 file deleted, " + ByteSizeText(7) + L" freed"},
        {TJunkAction::Recycle, L"1 file moved to the Recycle Bin, " + ByteSizeText(7) + L" moved"},
        {TJunkAction::MoveTo, L"1 file moved, " + ByteSizeText(7) + L" moved"},
    };
    for (const Case& test : cases) {
        const RunSummary summary = SummariseJunkRemoval({{L"C:\\a", L"C:\\", 7, {}}}, test.action, 0ms);
        // rfind from position 0 finds the text only at the very start, so this is a "starts with"
        // test and the duration at the end stays out of it.
        EXPECT_EQ(summary.totals.rfind(test.start, 0), 0u) << summary.totals;
    }
}

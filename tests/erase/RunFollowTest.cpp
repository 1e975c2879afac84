// The erase list during and after a run: the follow panel with the plan's totals, the bar by bytes, the
// summary in the window, and a run with nothing ticked.
#include <gtest/gtest.h>

#include "EraseFixture.h"
#include "common/Snapshot.h"
#include "common/UiSeams.h"
#include "support/SizeText.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr int kTempTrack = 18;  // Windows temporary files

}  // namespace

TEST_F(EraseTest, ARunAnalysesFirstFollowsTheItemsAgainstThePlanAndEndsWithASummary) {
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\a.tmp", std::string(3000, 'a'));
    WriteFileBytes(temp + L"\\b.tmp", std::string(1000, 'b'));
    runs.Targets().engine = &engine;
    Box(kTempTrack).Click();
    bool analysing = false;
    std::vector<std::wstring> counts;  // the follow panel's count line while the erase runs
    std::vector<int> positions;
    ProcessMessagesHook hook([&] {
        if (list.follow.ItemLine() == kAnalysingText) {
            analysing = true;
            return;
        }
        if (counts.empty() || counts.back() != list.follow.CountLine()) {
            counts.push_back(list.follow.CountLine());
            positions.push_back(list.ProgressBar1.Position());
        }
    });
    runs.RunEraseList();

    EXPECT_TRUE(analysing);
    EXPECT_FALSE(FileExists(temp + L"\\a.tmp"));
    // The totals are the plan's: two files of 4,000 bytes.
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), L"0 of 2 items, " + ByteSizeText(0) + L" of " + ByteSizeText(4000));
    for (size_t at = 1; at < positions.size(); ++at) EXPECT_GE(positions[at], positions[at - 1]);
    EXPECT_EQ(list.ProgressBar1.Position(), list.ProgressBar1.Max());

    ASSERT_TRUE(list.SummaryShown());
    const RunSummary& summary = list.summary.Summary();
    EXPECT_EQ(summary.title, L"Erase finished");
    EXPECT_EQ(summary.totals.rfind(L"2 items removed, " + ByteSizeText(4000) + L" freed, in ", 0), 0u);
    ASSERT_EQ(summary.lines.size(), 1u);
    EXPECT_EQ(summary.lines[0].text, L"Windows Temporary Files: 2 items, " + ByteSizeText(4000));
    ASSERT_EQ(summary.groups.size(), 1u);
    EXPECT_EQ(summary.groups[0].bytes, 4000);
    ExpectIdle();

    // A changed list is not what the summary was about.
    Box(kTempTrack).Click();
    EXPECT_FALSE(list.SummaryShown());
}

TEST_F(EraseTest, ARunAfterAnalyseOfTheSameListTakesItsTotalsWithoutAnalysingAgain) {
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\a.tmp", std::string(3000, 'a'));
    WriteFileBytes(temp + L"\\b.tmp", std::string(1000, 'b'));
    runs.Targets().engine = &engine;
    Box(kTempTrack).Click();
    runs.AnalyseEraseList();
    // Found after the analysis: erased all the same, but the totals stay the analysis' own.
    WriteFileBytes(temp + L"\\c.tmp", std::string(500, 'c'));
    bool analysing = false;
    std::wstring firstCount;
    ProcessMessagesHook hook([&] {
        analysing = analysing || list.follow.ItemLine() == kAnalysingText;
        if (firstCount.empty()) firstCount = list.follow.CountLine();
    });
    runs.RunEraseList();

    EXPECT_FALSE(analysing);
    EXPECT_EQ(firstCount, L"0 of 2 items, " + ByteSizeText(0) + L" of " + ByteSizeText(4000));
    EXPECT_FALSE(FileExists(temp + L"\\c.tmp"));
    EXPECT_EQ(list.ProgressBar1.Position(), list.ProgressBar1.Max());
    // The analysis went with the run: the next one plans again.
    EXPECT_EQ(runs.Analysis(), nullptr);
}

TEST_F(EraseTest, ACancelWhileAnalysingErasesNothing) {
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\a.tmp", std::string(100, 'a'));
    WriteFileBytes(temp + L"\\b.tmp", std::string(100, 'b'));
    runs.Targets().engine = &engine;
    Box(kTempTrack).Click();
    Box(15).Click();
    ProcessMessagesHook hook([&] {
        if (list.follow.ItemLine() == kAnalysingText) list.btnCancelClick();
    });
    runs.RunEraseList();

    EXPECT_TRUE(FileExists(temp + L"\\a.tmp"));
    EXPECT_TRUE(FileExists(temp + L"\\b.tmp"));
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{kStatusNotRun, kStatusNotRun}));
    ASSERT_TRUE(list.SummaryShown());
    EXPECT_EQ(list.summary.Summary().title, L"Erase canceled");
    ExpectIdle();
}

TEST_F(EraseTest, AnEraseWithNothingTickedSaysSoAndRunsNothing) {
    int pumped = 0;
    ProcessMessagesHook hook([&] { ++pumped; });
    list.btnStartClick();
    EXPECT_EQ(pumped, 0);
    ASSERT_TRUE(list.SummaryShown());
    EXPECT_EQ(list.summary.Summary().title, kNothingTicked);
    EXPECT_TRUE(list.summary.Summary().lines.empty());
    EXPECT_TRUE(list.RunLogPath().empty());  // no run, so no log
    EXPECT_TRUE(host.GBar.Enabled());        // never switched off
    ExpectIdle();
}

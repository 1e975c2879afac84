// The summary a finished erase shows in its window: totals, a line per track with what stayed and the
// action that helps, and the space freed by group.
#include <gtest/gtest.h>

#include "engine/Dustvane.h"
#include "erase/RunSummary.h"
#include "support/SizeText.h"

using namespace sweepora;
using namespace std::chrono_literals;

namespace {

EraseItem File(const std::wstring& path, int64_t bytes) { return MakeEraseItem(EraseItemKind::File, path, {}, bytes); }

// Removes the community rule's row the test added, also when the test fails.
struct AddedRow {
    int id = AddTrack({.key = L"rule.test", .panel = EraserPanelId::MoreApplications, .group = L"Rules",
                       .caption = L"Test rule", .warning = {}, .storedName = {}, .perform = {}});
    ~AddedRow() { RemoveAddedTracks(); }
};

}  // namespace

TEST(RunSummaryTest, EachTrackHasALineSayingWhatStayedAndWhatHelpsAndEachGroupItsSpace) {
    AddedRow rule;
    const TrackInfo& chromeCache = *FindTrack(L"chrome.cache");
    const TrackInfo& temp = *FindTrack(18);
    const TrackInfo& run = *FindTrack(15);
    ItemsByTrack result;
    // Windows temp: two files removed, two stayed in use and one for another reason.
    result.TrackStarted(temp);
    result.ItemFound(File(L"C:\\t\\a", 1000));
    result.ItemFound(File(L"C:\\t\\b", 24));
    result.ItemFailed(File(L"C:\\t\\c", 5), L"in use");
    result.ItemFailed(File(L"C:\\t\\d", 5), L"access denied");
    result.ItemFailed(File(L"C:\\t\\e", 5), L"in use");
    result.TrackFinished(temp, TrackStatus::Completed);
    // The browser held its stores.
    result.TrackStarted(chromeCache);
    result.ItemFound(File(L"C:\\c\\x", 4096));
    result.TrackFinished(chromeCache, TrackStatus::Incomplete);
    // Before Windows in the catalogue, after it on the chart: the rule's row.
    result.TrackStarted(*FindTrack(rule.id));
    result.ItemFound(File(L"C:\\r\\y", 2048));
    result.TrackFinished(*FindTrack(rule.id), TrackStatus::Completed);
    result.TrackStarted(run);
    result.TrackFailed(run, L"Access denied");
    result.TrackFinished(run, TrackStatus::Failed);
    result.TrackNotRun(*FindTrack(16));

    const std::unordered_map<int, TrackLeftover> leftovers{
        {chromeCache.id, {L"Not completed: close Chrome", L"Close Chrome and erase again"}}};
    const RunSummary summary = SummariseErase(result, leftovers, 65'400ms, true);

    EXPECT_EQ(summary.title, L"Erase canceled");
    EXPECT_EQ(summary.totals, L"4 items removed, " + ByteSizeText(1000 + 24 + 4096 + 2048) + L" freed, in 1:05");
    ASSERT_EQ(summary.lines.size(), 5u);
    EXPECT_EQ(summary.lines[0].text, L"Windows Temporary Files: 2 items, " + ByteSizeText(1024) +
                                         L"; 2 items stayed: in use; 1 item stayed: access denied");
    EXPECT_TRUE(summary.lines[0].stayed);
    EXPECT_EQ(summary.lines[1].text,
              TrackCaption(chromeCache) + L": 1 item, " + ByteSizeText(4096) + L"; Not completed: close Chrome");
    EXPECT_EQ(summary.lines[1].help, L"Close Chrome and erase again");
    EXPECT_EQ(summary.lines[2].text, L"Test rule: 1 item, " + ByteSizeText(2048));
    EXPECT_FALSE(summary.lines[2].stayed);
    EXPECT_TRUE(summary.lines[2].help.empty());
    EXPECT_EQ(summary.lines[3].text, TrackCaption(run) + L": failed: Access denied");
    EXPECT_FALSE(summary.lines[3].help.empty());
    EXPECT_EQ(summary.lines[4].text, TrackCaption(*FindTrack(16)) + L": not run (canceled)");

    // Browsers before Windows before the community rules, as the group bar orders them.
    ASSERT_EQ(summary.groups.size(), 3u);
    EXPECT_EQ(summary.groups[0].name, L"Browsers");
    EXPECT_EQ(summary.groups[0].bytes, 4096);
    EXPECT_EQ(summary.groups[1].name, L"Windows");
    EXPECT_EQ(summary.groups[1].bytes, 1024);
    EXPECT_EQ(summary.groups[2].name, L"Community rules");
    EXPECT_EQ(summary.groups[2].bytes, 2048);
}

TEST(RunSummaryTest, ATrackThatFoundNothingSaysSoAndOneOfKeysGivesNoSize) {
    ItemsByTrack result;
    result.TrackStarted(*FindTrack(18));
    result.TrackFinished(*FindTrack(18), TrackStatus::Completed);
    result.TrackStarted(*FindTrack(15));
    result.ItemFound(MakeEraseItem(EraseItemKind::RegistryValue, L"HKEY_CURRENT_USER\\x", L"a"));
    result.TrackFinished(*FindTrack(15), TrackStatus::Completed);
    const RunSummary summary = SummariseErase(result, {}, 0ms, false);
    EXPECT_EQ(summary.title, L"Erase finished");
    EXPECT_EQ(summary.totals, L"1 item removed, " + ByteSizeText(0) + L" freed, in 0:00");
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_EQ(summary.lines[1].text, TrackCaption(*FindTrack(15)) + L": 1 item");
    // The caption's trailing blank does not show.
    EXPECT_EQ(summary.lines[0].text, L"Windows Temporary Files: nothing to remove");
    EXPECT_FALSE(summary.lines[0].stayed);
}

TEST(RunSummaryTest, WhatStayedInTheEngineGivesTheActionThatHelps) {
    struct Case {
        std::vector<std::wstring> browsers;
        bool storeFailed;
        int keysRefused, filesLeft;
        std::wstring help;
    };
    const Case cases[] = {
        {{}, false, 0, 0, L""},
        {{L"Chrome"}, false, 0, 0, L"Close Chrome and erase again"},
        {{L"Chrome", L"Edge", L"Firefox"}, true, 0, 0, L"Close Chrome, Edge and Firefox and erase again"},
        {{}, true, 0, 0, L"See the log for what stayed"},
        {{}, false, 2, 0, L"See the log for what stayed"},
        {{}, false, 0, 3, L"Restart Windows to finish"},
    };
    for (const Case& test : cases) {
        TDustvane engine;
        engine.BrowsersToClose = test.browsers;
        engine.StoreFailed = test.storeFailed;
        engine.KeysRefused = test.keysRefused;
        engine.FilesLeftForRestart = test.filesLeft;
        const TrackLeftover leftover = LeftoverOf(engine);
        EXPECT_EQ(leftover.help, test.help);
        EXPECT_EQ(leftover.why, IncompleteTrackStatus(engine));
    }
}

TEST(RunSummaryTest, CountsAreGroupedByThousandsAndDurationsRounded) {
    EXPECT_EQ(CountedText(1, L"item", L"items"), L"1 item");
    EXPECT_EQ(CountedText(0, L"item", L"items"), L"0 items");
    EXPECT_EQ(CountedText(999, L"item", L"items"), L"999 items");
    EXPECT_EQ(CountedText(1000, L"item", L"items"), L"1,000 items");
    EXPECT_EQ(CountedText(1234567, L"item", L"items"), L"1,234,567 items");
    EXPECT_EQ(ClockText(499ms), L"0:00");
    EXPECT_EQ(ClockText(59'500ms), L"1:00");
    EXPECT_EQ(ClockText(3'723'000ms), L"1:02:03");
}

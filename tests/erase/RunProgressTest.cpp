// How far a run is, from the plan of its tracks and the events of the run, on a clock the test sets.
#include <gtest/gtest.h>

#include "erase/RunProgress.h"

using namespace sweepora;
using namespace std::chrono_literals;

namespace {

EraseItem File(const std::wstring& path, int64_t bytes) { return MakeEraseItem(EraseItemKind::File, path, {}, bytes); }
EraseItem Key(const std::wstring& path) { return MakeEraseItem(EraseItemKind::RegistryKey, path); }

const TrackInfo& TrackA() { return *FindTrack(18); }
const TrackInfo& TrackB() { return *FindTrack(15); }

// A plan of track A with the given items and track B with its own.
ItemsByTrack PlanOf(const std::vector<EraseItem>& a, const std::vector<EraseItem>& b) {
    ItemsByTrack plan;
    for (auto [track, items] : {std::pair{&TrackA(), &a}, std::pair{&TrackB(), &b}}) {
        plan.TrackStarted(*track);
        for (const EraseItem& item : *items) plan.ItemFound(item);
        plan.TrackFinished(*track, TrackStatus::Completed);
    }
    return plan;
}

struct TestClock {
    std::chrono::milliseconds now{1000};
    RunClock Clock() {
        return [this] { return now; };
    }
};

}  // namespace

TEST(RunProgressTest, TheShareDoneGoesByBytesStopsAtATracksPlanAndNeverGoesBack) {
    TestClock clock;
    RunProgress progress(PlanOf({File(L"C:\\t\\a", 100), File(L"C:\\t\\b", 300)}, {File(L"C:\\h\\c", 600)}),
                         clock.Clock());
    EXPECT_EQ(progress.ItemsTotal(), 3);
    EXPECT_EQ(progress.BytesTotal(), 1000);
    EXPECT_EQ(progress.Fraction(), 0.0);

    progress.TrackStarted(TrackA());
    EXPECT_EQ(progress.CurrentTrack(), L"Windows Temporary Files");
    EXPECT_EQ(progress.CurrentItem(), L"");
    progress.ItemFound(File(L"C:\\t\\a", 100));
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.1);
    EXPECT_EQ(progress.CurrentItem(), L"C:\\t\\a");
    // The erase finds more than was planned: the bar stops at the track's share until the track ends.
    progress.ItemFound(File(L"C:\\t\\b", 300));
    progress.ItemFound(File(L"C:\\t\\new", 5000));
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.4);
    EXPECT_EQ(progress.ItemsDone(), 3);
    EXPECT_EQ(progress.BytesDone(), 5400);
    progress.TrackFinished(TrackA());
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.4);

    // Track B finds less than planned: its end still counts its whole share, and the run ends full.
    progress.TrackStarted(TrackB());
    progress.ItemFound(File(L"C:\\h\\c", 10));
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.41);
    progress.TrackFinished(TrackB());
    EXPECT_DOUBLE_EQ(progress.Fraction(), 1.0);
}

TEST(RunProgressTest, APlanWithoutBytesMovesByItemsAndOneWithoutItemsByTracks) {
    struct Case {
        const char* name;
        std::vector<EraseItem> a, b;
        double afterTrackA;
    };
    const Case cases[] = {
        {"keys only: by items", {Key(L"HKEY_CURRENT_USER\\x")}, {Key(L"HKEY_CURRENT_USER\\y"), Key(L"HKEY_CURRENT_USER\\z")}, 1.0 / 3},
        {"nothing planned: by tracks", {}, {}, 0.5},
        // The Recycle Bin's row stands for the items it holds.
        {"the bin counts its items",
         {MakeEraseItem(EraseItemKind::File, kRecycleBinItem, {}, 0, 3)}, {Key(L"HKEY_CURRENT_USER\\y")}, 0.75},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RunProgress progress(PlanOf(test.a, test.b));
        progress.TrackStarted(TrackA());
        for (const EraseItem& item : test.a) progress.ItemFound(item);
        progress.TrackFinished(TrackA());
        EXPECT_DOUBLE_EQ(progress.Fraction(), test.afterTrackA);
        progress.TrackStarted(TrackB());
        progress.TrackFinished(TrackB());
        EXPECT_DOUBLE_EQ(progress.Fraction(), 1.0);
    }
}

TEST(RunProgressTest, ATrackThePlanDidNotHaveMovesNothing) {
    RunProgress progress(PlanOf({File(L"C:\\t\\a", 100)}, {}));
    const TrackInfo& other = *FindTrack(1);
    progress.TrackStarted(other);
    progress.ItemFound(File(L"C:\\x", 1000));
    progress.TrackFinished(other);
    EXPECT_EQ(progress.Fraction(), 0.0);
    EXPECT_EQ(progress.BytesDone(), 1000);
}

TEST(RunProgressTest, TheTimeLeftWaitsForTwoSecondsAndATwentiethThenFollowsThePace) {
    TestClock clock;
    std::vector<EraseItem> files;
    for (int at = 0; at < 100; ++at) files.push_back(File(L"C:\\t\\" + std::to_wstring(at), 10));
    RunProgress progress(PlanOf(files, {}), clock.Clock());
    progress.TrackStarted(TrackA());
    for (int at = 0; at < 10; ++at) progress.ItemFound(files[at]);  // a tenth
    clock.now += 1900ms;
    EXPECT_FALSE(progress.TimeLeft().has_value()) << "before two seconds";
    clock.now += 100ms;
    ASSERT_TRUE(progress.TimeLeft().has_value());
    EXPECT_EQ(*progress.TimeLeft(), 18s);  // a tenth took 2 s: nine more tenths
    EXPECT_EQ(progress.Elapsed(), 2000ms);

    RunProgress slow(PlanOf(files, {}), clock.Clock());
    slow.TrackStarted(TrackA());
    for (int at = 0; at < 4; ++at) slow.ItemFound(files[at]);
    clock.now += 60s;
    EXPECT_FALSE(slow.TimeLeft().has_value()) << "less than a twentieth done";
    slow.ItemFound(files[4]);
    EXPECT_EQ(*slow.TimeLeft(), 1140s);
}

TEST(RunProgressTest, TheDisplayIsDueAtEachTrackAndOtherwiseAtMostEveryTenthOfASecond) {
    TestClock clock;
    RunProgress progress(PlanOf({File(L"C:\\t\\a", 1), File(L"C:\\t\\b", 1)}, {}), clock.Clock());
    EXPECT_TRUE(progress.ShowDue());
    EXPECT_FALSE(progress.ShowDue());
    progress.TrackStarted(TrackA());
    EXPECT_TRUE(progress.ShowDue());
    progress.ItemFound(File(L"C:\\t\\a", 1));
    clock.now += 99ms;
    EXPECT_FALSE(progress.ShowDue());
    clock.now += 1ms;
    EXPECT_TRUE(progress.ShowDue());
    EXPECT_FALSE(progress.ShowDue());
    progress.TrackFinished(TrackA());
    EXPECT_TRUE(progress.ShowDue());
}

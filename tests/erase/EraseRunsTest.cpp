#include <gtest/gtest.h>

#include <stdexcept>

#include "EraseFixture.h"
#include "common/Clipboard.h"
#include "common/UiSeams.h"

using namespace sweepora;
using test::EraseTest;
using test::ProcessMessagesHook;

namespace {

const ui::Balloon kWiping{L"Information", L"Wiping your history tracks...", ui::BalloonIcon::Information, 2000000};

}  // namespace

TEST_F(EraseTest, ARunCancelledDuringTheThirdOfFiveItemsCompletesItAndLeavesTheRest) {
    for (int id : {2, 9, 14, 23, 28}) Box(id).Click();
    int item = 0;
    std::vector<int> positions;  // the bar while each item runs
    ProcessMessagesHook hook([&] {
        // Each item is shown running before its operations; the user cancels while the third one runs.
        positions.push_back(list.ProgressBar1.Position());
        EXPECT_EQ(list.JLV.ItemText(item, 1), L"Running...");
        EXPECT_EQ(list.JLV.ImageIndex(item), TfrmStart::kRunningImage);
        if (item == 2) list.btnCancelClick();
        ++item;
    });
    runs.RunEraseList();

    EXPECT_EQ(item, 3);
    // The rows the cancel left say that they did not run.
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Completed.", L"Completed.", L"Completed.", L"Not run: canceled",
                                                     L"Not run: canceled"}));
    EXPECT_EQ(Images(), (std::vector<int>{2, 2, 2, 0, 0}));
    // Tracks that remove nothing move the bar a fifth each, and it stays where the cancel stopped it.
    EXPECT_EQ(list.ProgressBar1.Max(), 1000);
    EXPECT_EQ(positions, (std::vector<int>{0, 200, 400}));
    EXPECT_EQ(list.ProgressBar1.Position(), 400);
    EXPECT_TRUE(CancelRequested);
    EXPECT_EQ(tray.LastBalloon(), kWiping);  // no closing balloon
    ExpectIdle();

    // The next run clears the request and erases every listed item; every finished track says so alike.
    Box(1).Click();
    item = 0;
    {
        ProcessMessagesHook counting([&] { ++item; });
        runs.RunEraseList();
    }
    EXPECT_EQ(item, 6);
    EXPECT_FALSE(CancelRequested);
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(6, L"Completed."));
    EXPECT_EQ(Images(), std::vector<int>(6, 2));
    EXPECT_EQ(list.ProgressBar1.Position(), list.ProgressBar1.Max());  // full
    ExpectIdle();
}

TEST_F(EraseTest, ATrackThatFailsShowsItsErrorAndTheTracksAfterItStillRun) {
    // Another program holds the clipboard for the whole run.
    test::ClipboardHolder holder;
    ASSERT_TRUE(holder.Holds());
    runs.Targets().engine = &engine;
    for (int id : {5, 20, 28}) Box(id).Click();
    runs.RunEraseList();
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Completed.", L"Failed: Cannot open clipboard", L"Completed."}));
    EXPECT_EQ(Images(), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(list.ProgressBar1.Position(), list.ProgressBar1.Max());  // full: the failed track counts as done
    ExpectIdle();
}

TEST_F(EraseTest, DuringARunTheGroupBarIsOffAndTheTrayOffersOnlyCancelling) {
    runs.Targets().engine = &engine;  // track 5 works on the registry only
    Box(5).Click();
    shred = {ShredMethodKind::DoDThreePass, 4};
    bool looked = false;
    {
        ProcessMessagesHook hook([&] {
            looked = true;
            EXPECT_TRUE(runs.EraseRunning());
            EXPECT_FALSE(host.GBar.Enabled());
            EXPECT_FALSE(clearSelected.visible);
            EXPECT_FALSE(clearAllHistory.visible);
            EXPECT_TRUE(cancelErasing.visible);
            EXPECT_EQ(tray.CurrentBalloon(), kWiping);
            EXPECT_EQ(ShredMethod, 2);
            EXPECT_EQ(ShredPasses, 4);
        });
        EXPECT_FALSE(cancelErasing.visible);  // hidden when idle
        runs.RunEraseList();
    }
    EXPECT_TRUE(looked);
    ExpectIdle();
    // The engine takes the same settings.
    EXPECT_EQ(engine.WipeMode, 2);
    EXPECT_EQ(engine.WipePasses, 4);

    // A method the shredder does not know leaves the method as it was.
    shred = {static_cast<ShredMethodKind>(-1), 1};
    runs.RunEraseList();
    EXPECT_EQ(ShredMethod, 2);
    EXPECT_EQ(ShredPasses, 1);
    EXPECT_EQ(engine.WipeMode, 2);
    EXPECT_EQ(engine.WipePasses, 1);
}

TEST_F(EraseTest, AnEmptyListLeavesTheBar) {
    const int max = list.ProgressBar1.Max(), position = list.ProgressBar1.Position();
    runs.RunEraseList();
    EXPECT_EQ(list.ProgressBar1.Max(), max);
    EXPECT_EQ(list.ProgressBar1.Position(), position);
    ExpectIdle();
}

TEST_F(EraseTest, TheRunKeepsToWhatWasListedWhenItStartedWhileTheDisplayIsRebuilt) {
    for (int id : {3, 10, 20}) Box(id).Click();
    int reached = 0;
    ProcessMessagesHook hook([&] {
        // While the first item runs, the user ticks a box and unticks another: the list is rebuilt.
        if (reached++ == 0) {
            Box(1).Click();
            Box(10).Click();
        }
    });
    runs.RunEraseList();
    EXPECT_EQ(reached, 3);  // 3, 10 and 20, as listed at the start
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Location Bar History", L"Cache (Temporary Internet Files)",
                                                     L"Clipboard"}));
    // The rebuilt display shows what the run did after the rebuild; it does not run track 1.
    EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Waiting", L"Completed.", L"Completed."}));
    // Full over the three items of the run, not the four now listed.
    EXPECT_EQ(list.ProgressBar1.Position(), list.ProgressBar1.Max());
}

TEST_F(EraseTest, AnErrorThatEndsARunStillRunsTheEndSteps) {
    Box(4).Click();
    ProcessMessagesHook hook([] { throw std::runtime_error("disk gone"); });
    EXPECT_THROW(list.btnStartClick(), std::runtime_error);
    ExpectIdle();
    EXPECT_TRUE(list.btnStart.Visible());
    EXPECT_FALSE(list.btnCancel.Visible());
    EXPECT_FALSE(list.FollowShown());  // no stale progress left behind
}

TEST_F(EraseTest, AStartedRunSwapsTheButtonsAndLeavesTheBarFull) {
    Box(4).Click();
    Box(6).Click();
    runs.RunEraseList();  // a completed run: statuses and pictures show it
    bool looked = false;
    ProcessMessagesHook hook([&] {
        if (looked) return;
        looked = true;
        EXPECT_FALSE(list.btnStart.Visible());
        EXPECT_FALSE(list.btnPreview.Visible());
        EXPECT_FALSE(list.btnAnalyse.Visible());
        EXPECT_TRUE(list.btnCancel.Visible());
        // Pressed again: pictures back to waiting at once, statuses kept until each item is reached.
        EXPECT_EQ(Images(), (std::vector<int>{1, 0}));
        EXPECT_EQ(list.JLV.ItemText(1, 1), L"Completed.");
    });
    list.btnStartClick();
    EXPECT_TRUE(looked);
    EXPECT_TRUE(list.btnStart.Visible());
    EXPECT_TRUE(list.btnPreview.Visible());
    EXPECT_TRUE(list.btnAnalyse.Visible());
    EXPECT_FALSE(list.btnCancel.Visible());
    EXPECT_EQ(list.ProgressBar1.Max(), 1);
    EXPECT_EQ(list.ProgressBar1.Position(), 1);
}

TEST_F(EraseTest, ARunStartedInsideAnotherLeavesTheOuterRunRunning) {
    Box(11).Click();
    Box(12).Click();
    int reached = 0;
    ProcessMessagesHook hook([&] {
        // The first item of the outer run: Windows asks to end the session and a run goes on inside.
        if (reached++ == 0) {
            runs.RunEraseList();
            EXPECT_TRUE(runs.EraseRunning());
            EXPECT_FALSE(host.GBar.Enabled());
            EXPECT_TRUE(cancelErasing.visible);
        }
    });
    runs.RunEraseList();
    EXPECT_EQ(reached, 4);
    ExpectIdle();
}

TEST_F(EraseTest, ClearAllHistoryErasesEveryTrackWithOneBalloonEachAndAClosingBalloon) {
    Box(7).Click();  // boxes do not matter
    std::vector<ui::Balloon> balloons;
    tray.OnBalloonShow = [&](const ui::Balloon& balloon) { balloons.push_back(balloon); };
    runs.RunAllTracks();

    ASSERT_EQ(balloons.size(), TrackCount() + 2u);
    EXPECT_EQ(balloons.front(), kWiping);
    for (int id = 1; id <= TrackCount(); ++id) {
        const auto& balloon = balloons[id];
        std::wstring caption(TrackCatalogue()[id - 1].caption);
        EXPECT_EQ(balloon.title, L"Task");
        EXPECT_EQ(balloon.text, caption + std::wstring(100 - caption.size(), L' '));
        EXPECT_EQ(balloon.icon, ui::BalloonIcon::Information);
        EXPECT_EQ(balloon.timeout, 2000000u);
    }
    EXPECT_EQ(balloons.back(), (ui::Balloon{L"Information", L"Completed.", ui::BalloonIcon::Information, 1000}));
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Waiting"});  // the list window is not touched
    ExpectIdle();
}

TEST_F(EraseTest, ClearAllHistoryCancelledStopsAfterTheTrackInHand) {
    std::vector<std::wstring> tasks;
    tray.OnBalloonShow = [&](const ui::Balloon& balloon) {
        if (balloon.title == L"Task") tasks.push_back(balloon.text);
    };
    ProcessMessagesHook hook([&] {
        if (tasks.size() == 2) CancelRequested = true;  // "Cancel Erasing..." from the tray
    });
    runs.RunAllTracks();
    EXPECT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tray.LastBalloon(), (ui::Balloon{L"Information", L"Canceled.", ui::BalloonIcon::Information, 1000}));
    ExpectIdle();
}

TEST(EraseRuns, TaskBalloonTextsArePaddedTo100CharactersButNeverCut) {
    EXPECT_EQ(TEraseRuns::TaskBalloonText(L"WinZip"), L"WinZip" + std::wstring(94, L' '));
    std::wstring long150(150, L'x');
    EXPECT_EQ(TEraseRuns::TaskBalloonText(long150), long150);
    std::wstring exact100(100, L'y');
    EXPECT_EQ(TEraseRuns::TaskBalloonText(exact100), exact100);
}

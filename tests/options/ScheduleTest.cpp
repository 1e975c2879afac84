#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BrowserWindows.h"
#include "OptionsFixture.h"
#include "support/Error.h"
#include "support/FileVersion.h"
#include "support/Paths.h"

using namespace sweepora;
using test::BrowserWindow;

namespace {

// Window classes by which an open browser is recognised. The first two count as one browser: it is
// closed only when no window of either class is left.
constexpr wchar_t kIE[] = L"IEFrame";
constexpr wchar_t kIEShell[] = L"BrowserFrameClass";
constexpr wchar_t kMozilla[] = L"MozillaUIWindowClass";

class ScheduleTest : public test::OptionsTest {
protected:
    // Starts the program with one listed track; every erase run is counted by the balloon it shows first.
    void StartWithOneTrack(bool withParameters = false) {
        // Stored before Start(), so that the program finds the choice when it starts.
        Store(L"windows_Delete Clipbpard", L"-1");
        Start(withParameters);
        // Set only after Start() has returned, so a run made during the start is not counted; the
        // last test looks at LastBalloon() for that reason. Balloons with other texts are ignored.
        Main().TrayIcon1.OnBalloonShow = [this](const ui::Balloon& balloon) {
            if (balloon.text == kWipingText) ++runs;
        };
    }
    // Applying also notes which browsers are open at this moment. A window opened later has to be
    // seen by a tick before its closing can count.
    void WatchBrowsers() {
        Values().eraseOnBrowserClose = true;
        Main().ApplyOptions();
    }
    // Polls at once on this thread, without waiting for the timer's interval.
    void Tick() { program->Schedule.TimerAppTimer(); }

    // Atomic because the nested shutdown test reads it from a second thread.
    std::atomic<int> runs{0};
};

TEST(Schedule, TheAutorunCommandIsTheQuotedSweeporaExeOfTheProgramsFolder) {
    struct Case {
        const wchar_t* file;
        const wchar_t* command;
    } cases[] = {
        {L"C:\\Program Files\\Sweep Tools\\Sweepora.exe", L"\"C:\\Program Files\\Sweep Tools\\Sweepora.exe\" -hidden"},
        {L"C:\\Program Files\\Sweep Tools\\renamed copy.exe",
         L"\"C:\\Program Files\\Sweep Tools\\Sweepora.exe\" -hidden"},
        {L"D:\\Sweepora.exe", L"\"D:\\Sweepora.exe\" -hidden"}};
    // Only the folder is taken from the given file: "renamed copy.exe" still gives Sweepora.exe.
    // The quotes keep a path with blanks together, and a drive's root does not get a second
    // backslash.
    for (const auto& c : cases) EXPECT_EQ(AutorunCommand(c.file), c.command);
}

TEST_F(ScheduleTest, TheAutorunValueFollowsTheLoadOptionAndRemovingAnAbsentOneIsSilent) {
    Start();
    const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    Main().ApplyOptions();  // unchecked, no Run key: nothing happens, nothing is created
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, run));

    // Creates the Run key with a foreign entry, which must survive both the adding and the
    // removing below.
    WriteRegString(HKEY_CURRENT_USER, run, L"Other", L"other.exe");
    Values().loadOnWindowsStart = true;
    Main().ApplyOptions();
    std::wstring expected = L"\"" + FolderOf(ProgramFilePath()) + L"Sweepora.exe\" -hidden";
    EXPECT_EQ(AutorunValue(), expected);

    Values().loadOnWindowsStart = false;
    Main().ApplyOptions();
    EXPECT_EQ(AutorunValue(), std::nullopt);
    // The value is already gone, so this second removal finds nothing; it must not bring up a
    // message.
    Main().ApplyOptions();
    EXPECT_EQ(AutorunValue(), std::nullopt);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(run));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::wstring>{L"Other"});  // the others' entries stay
    EXPECT_TRUE(dialogs.Shown().empty());

    // Showing the main window applies the Options too.
    Values().loadOnWindowsStart = true;
    Main().Show();
    EXPECT_EQ(AutorunValue(), expected);
}

TEST_F(ScheduleTest, ABrowserCountsAsClosedOnlyWhenItsLastWatchedWindowIsGone) {
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {{kIE, kIE}, {kIE, kIEShell}, {kIEShell, kIE}, {kMozilla, kMozilla}};
    StartWithOneTrack();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ToUtf8(c.first) << " + " << ToUtf8(c.second));
        // All four cases use the same program, so the count starts anew for each pair.
        runs = 0;
        // Both windows exist before the watch starts, so it begins with the browser noted as open.
        BrowserWindow first(c.first), second(c.second);
        WatchBrowsers();
        Tick();
        EXPECT_EQ(runs.load(), 0);
        first.Close();
        Tick();
        EXPECT_EQ(runs.load(), 0);
        second.Close();
        Tick();
        EXPECT_EQ(runs.load(), 1);
        // The run's tick also noted the browser as closed, so another tick finds no change.
        Tick();
        EXPECT_EQ(runs.load(), 1);
        EXPECT_TRUE(program->frmMain.TimerApp.Enabled());
        EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Completed.");
    }
}

TEST_F(ScheduleTest, BothBrowsersClosedWithinOneIntervalGiveOneRun) {
    StartWithOneTrack();
    BrowserWindow ie(kIE), mozilla(kMozilla);
    WatchBrowsers();
    EXPECT_TRUE(program->Schedule.IEWasOpen);
    EXPECT_TRUE(program->Schedule.MozillaWasOpen);
    ie.Close();
    mozilla.Close();
    Tick();
    // One tick finds both closings and answers them with a single run, not one for each browser.
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(program->Schedule.IEWasOpen);
    EXPECT_FALSE(program->Schedule.MozillaWasOpen);

    // A browser that opens and closes again later gives its own run.
    BrowserWindow again(kMozilla);
    // This tick has to see the new window. Without it MozillaWasOpen would stay false and the
    // closing would go unnoticed.
    Tick();
    EXPECT_EQ(runs.load(), 1);
    again.Close();
    Tick();
    EXPECT_EQ(runs.load(), 2);
}

TEST_F(ScheduleTest, ApplyingTheOptionsForgetsABrowserClosedMeanwhileAndAnUncheckedWatchIsOff) {
    StartWithOneTrack();
    BrowserWindow ie(kIE);
    WatchBrowsers();
    ie.Close();
    // Notes the open browsers afresh, with the window already gone, so the next tick has nothing
    // to compare it with.
    Main().ApplyOptions();  // the Options window closed after the browser did
    Tick();
    EXPECT_EQ(runs.load(), 0);

    BrowserWindow mozilla(kMozilla);
    Values().eraseOnBrowserClose = false;
    Main().ApplyOptions();
    EXPECT_FALSE(program->frmMain.TimerApp.Enabled());
}

TEST_F(ScheduleTest, ATickDuringARunIsSkippedAndTheTimerStaysOn) {
    StartWithOneTrack();
    program->frmWindows.BoxOf(15)->Click();  // two listed tracks
    auto ie = std::make_unique<BrowserWindow>(kIE);
    WatchBrowsers();
    bool ticked = false;
    {
        // `ticked` lets the body act once, as the hook may be called again for each further item;
        // the check of EraseRunning() keeps it from acting outside a run.
        test::ProcessMessagesHook hook([&] {
            if (ticked || !Main().EraseRunning()) return;
            ticked = true;
            ie.reset();  // the last browser window closes while the run goes on
            Tick();
            EXPECT_EQ(runs.load(), 1);  // only the run in hand
            EXPECT_TRUE(program->frmMain.TimerApp.Enabled());
            EXPECT_TRUE(program->Schedule.IEWasOpen);  // the skipped tick polled nothing
        });
        Main().RunEraseList();
    }
    ASSERT_TRUE(ticked);
    EXPECT_EQ(runs.load(), 1);
    // IEWasOpen was left true by the skipped tick, so the closing is delayed and not lost: the
    // count goes from 1 to 2.
    Tick();  // the next tick after the run notices the closing
    EXPECT_EQ(runs.load(), 2);
}

TEST_F(ScheduleTest, TheRunningTimerErasesOnceAfterTheLastBrowserWindowCloses) {
    StartWithOneTrack();
    BrowserWindow mozilla(kMozilla);
    WatchBrowsers();
    ASSERT_TRUE(program->frmMain.TimerApp.Enabled());
    EXPECT_EQ(program->frmMain.TimerApp.Interval(), 2000u);
    int ticks = 0;
    // The program's own handler is kept and called from the counting one, so the real timer still
    // does the polling.
    auto tick = program->frmMain.TimerApp.OnTimer;
    program->frmMain.TimerApp.OnTimer = [&] {
        ++ticks;
        tick();
    };
    mozilla.Close();
    ASSERT_TRUE(test::PumpMessagesUntil([&] { return runs > 0; }));
    // A tick is counted before its handler runs, so this number already includes the tick that
    // erased. Waiting for a higher one makes sure of a further poll, which must not erase again.
    const int ticksAtRun = ticks;
    ASSERT_TRUE(test::PumpMessagesUntil([&] { return ticks > ticksAtRun; }, 30000));  // one more tick
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(program->frmMain.TimerApp.Enabled());
}

TEST_F(ScheduleTest, TheShutdownQueryIsAnsweredAfterTheEraseRun) {
    StartWithOneTrack();
    EXPECT_EQ(SendMessageW(Main().Handle(), WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(runs.load(), 0);  // "Erase when Windows shuts down" is off

    Values().eraseOnShutdown = true;
    EXPECT_EQ(SendMessageW(Main().Handle(), WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Completed.");
    EXPECT_FALSE(Main().EraseRunning());
}

TEST_F(ScheduleTest, AShutdownQueryDuringARunRunsANestedEraseToItsEndBeforeTheAnswer) {
    StartWithOneTrack();
    program->frmWindows.BoxOf(15)->Click();
    Values().eraseOnShutdown = true;
    std::atomic<LRESULT> answer{0};
    // Starts at -1, which no count can be, so an answer that never came cannot pass for a result.
    std::atomic<int> runsAtAnswer{-1};
    // A manual-reset event stays set, so the repeated checks with no waiting time below cannot
    // miss it or use it up.
    HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread windows;
    bool asked = false;
    {
        test::ProcessMessagesHook hook([&] {
            if (asked) return;
            asked = true;
            // Windows asks from elsewhere while the run is at its first item.
            HWND main = Main().Handle();
            // The handle is copied into the thread, since `main` is a local of this hook call; the
            // rest is captured by reference and lives until after the join.
            windows = std::thread([&, main] {
                answer = SendMessageW(main, WM_QUERYENDSESSION, 0, 0);
                runsAtAnswer = runs.load();
                SetEvent(answered);
            });
            // The other thread's message is delivered only while this thread processes messages. A
            // plain wait on the event would block both threads for good.
            EXPECT_TRUE(test::PumpMessagesUntil([&] { return WaitForSingleObject(answered, 0) == WAIT_OBJECT_0; }));
            EXPECT_TRUE(Main().EraseRunning());  // the outer run goes on afterwards
        });
        Main().RunEraseList();
    }
    windows.join();
    CloseHandle(answered);
    EXPECT_EQ(answer, 1);
    // One for the outer run and one for the nested one.
    EXPECT_EQ(runsAtAnswer, 2);  // the nested run had started and ended before the answer
    EXPECT_EQ(runs.load(), 2);
    EXPECT_FALSE(Main().EraseRunning());
    EXPECT_TRUE(Main().GBar.Enabled());
    // The nested run went over the same list while the outer one was still at work, and both items
    // must end as completed.
    for (int item = 0; item < 2; ++item) EXPECT_EQ(program->frmStart.JLV.ItemText(item, 1), L"Completed.");
}

TEST_F(ScheduleTest, StartedWithAParameterAndEraseAtStartStoredTheListIsErasedAtOnce) {
    StoreOption(L"chkStart_Checked", L"True");
    StartWithOneTrack(true);
    EXPECT_FALSE(program->ShowMainForm);
    // The erase happened inside Start(), before the counting handler was in place, so the last
    // balloon is the evidence.
    ASSERT_TRUE(Main().TrayIcon1.LastBalloon().has_value());
    EXPECT_EQ(Main().TrayIcon1.LastBalloon()->text, kWipingText);
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Completed.");

    program.reset();
    // The stored option is still on and only the parameter is missing: the track stays listed as
    // waiting, so both are needed for an erase at start.
    StartWithOneTrack(false);
    EXPECT_TRUE(program->ShowMainForm);
    EXPECT_FALSE(Main().TrayIcon1.LastBalloon().has_value());
    EXPECT_EQ(program->frmStart.JLV.ItemText(0, 1), L"Waiting");
}

}  // namespace

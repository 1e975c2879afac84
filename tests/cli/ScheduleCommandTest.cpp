// sweepora-cli schedule show / set / off: a wrong schedule is refused before anything changes; the real
// program stores the schedule in the main program's Options and registers, changes and removes the task.
#include <windows.h>

#include "cli/CliTestSupport.h"
#include "common/Sandbox.h"
#include "options/ScheduledErase.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// The key the in-process test seeds and the real program writes to; both tests read it back
// through StoredMainOptions.
constexpr wchar_t kMainOptions[] = L"Software\\Sweepora\\Settings";

// Reads the registry anew on each call, so a result taken after a command shows what that command
// left there.
Options StoredMainOptions() {
    Options options;
    ReadStoredOptions(options, kMainOptions);
    return options;
}

// The real program's task, removed before and after.
class ScheduleProgramTest : public ::testing::Test {
protected:
    // Removing the task first clears what an interrupted run may have left. TearDown runs after a
    // failed ASSERT too, so a test that stops halfway does not leave its erase scheduled on the
    // machine.
    void SetUp() override { task.Remove(); }
    void TearDown() override { task.Remove(); }

    // Members are built before SetUp and destroyed after TearDown, so both removals happen while
    // the settings key is still held.
    SeededUserKey settings{kMainOptions};
    TScheduledErase task{BuiltProgramFolder()};
};

// Separate from ScheduleProgramTest because these cases run in process in the sandbox and need no
// registered task.
class ScheduleSetTest : public SandboxTest {};

}  // namespace

TEST_F(ScheduleSetTest, AWrongScheduleIsRefusedAndChangesNothing) {
    struct Case {
        std::vector<std::wstring> words;
        const wchar_t* message;
    };
    // The messages are parts of the expected error text. The cases fix the rules of the words:
    // names of kinds and days are lower case and exact, hours have two digits and end before 24,
    // minutes of the hour before 60. An empty day counts as a wrong day, also after a last comma,
    // and a day may stand only once. Idle minutes take no leading zero, and 0 and 1000 are both
    // out of range.
    const Case cases[] = {
        {{L"schedule", L"set", L"hourly", L"10"}, L"no schedule \"hourly\": give daily, weekly or idle"},
        {{L"schedule", L"set", L"Daily", L"10:00"}, L"no schedule \"Daily\""},
        {{L"schedule", L"set", L"daily", L"24:00"}, L"\"24:00\" is no time of day"},
        {{L"schedule", L"set", L"daily", L"9:00"}, L"\"9:00\" is no time of day"},
        {{L"schedule", L"set", L"daily", L"10:00", L"11:00"}, L"give the time: daily HH:MM"},
        {{L"schedule", L"set", L"weekly", L"10:00"}, L"give the days and the time: weekly DAYS HH:MM"},
        {{L"schedule", L"set", L"weekly", L"mon,,wed", L"10:00"}, L"no day \"\""},
        {{L"schedule", L"set", L"weekly", L"mon,", L"10:00"}, L"no day \"\""},
        {{L"schedule", L"set", L"weekly", L"Mon", L"10:00"}, L"no day \"Mon\""},
        {{L"schedule", L"set", L"weekly", L"monday", L"10:00"}, L"no day \"monday\""},
        {{L"schedule", L"set", L"weekly", L"mon,wed,mon", L"10:00"}, L"the day \"mon\" is given twice"},
        {{L"schedule", L"set", L"weekly", L"mon", L"10:60"}, L"\"10:60\" is no time of day"},
        {{L"schedule", L"set", L"idle", L"0"}, L"\"0\" is no number of minutes"},
        {{L"schedule", L"set", L"idle", L"1000"}, L"\"1000\" is no number of minutes"},
        {{L"schedule", L"set", L"idle", L"05"}, L"\"05\" is no number of minutes"},
        {{L"schedule", L"set", L"idle", L"ten"}, L"\"ten\" is no number of minutes"},
        {{L"schedule", L"set", L"idle"}, L"give the minutes: idle MINUTES"},
        {{L"schedule", L"set"}, L"missing (daily HH:MM | weekly DAYS HH:MM | idle MINUTES)"},
        {{L"schedule", L"set", L"idle", L"10", L"--battery"}, L"--battery"},
        {{L"schedule", L"off", L"now"}, L"unexpected operand now"},
    };
    // A stored value gives the comparison below something to lose; with an empty key, a command
    // that cleared the options would go unnoticed.
    WriteRegString(HKEY_CURRENT_USER, kMainOptions, L"cmbSchedule_ItemIndex", L"1");
    const Options before = StoredMainOptions();
    for (const Case& c : cases) {
        CliResult result = RunInProcess(c.words);
        EXPECT_EQ(result.status, 2) << ToUtf8(c.words[2]);
        EXPECT_NE(result.err.find(c.message), std::wstring::npos) << ToUtf8(result.err);
        EXPECT_EQ(result.out, L"");
        // Compared after every case, so the first failure points at the command that changed the
        // options.
        EXPECT_EQ(StoredMainOptions(), before);
    }
}

// Runs the built program as its own process, one step upon the other: a weekly schedule, an idle
// one in its place, show, then off. The order matters, since show and the last check both rest on
// the 15 minutes set in the second step.
TEST_F(ScheduleProgramTest, SetShowAndOffGoThroughTheOptionsAndTheTask) {
    CliResult set = RunProgram({L"schedule", L"set", L"weekly", L"mon,wed", L"21:30", L"--on-battery", L"--json"});
    ASSERT_EQ(set.status, 0) << ToUtf8(set.err);
    const nlohmann::json document = set.Json();
    EXPECT_EQ(document["schedule"]["kind"], "weekly");
    EXPECT_EQ(document["schedule"]["time"], "21:30");
    EXPECT_EQ(document["schedule"]["days"], nlohmann::json({"mon", "wed"}));
    // A field the kind of schedule does not use is present as null rather than left out.
    EXPECT_EQ(document["schedule"]["idleMinutes"], nullptr);
    EXPECT_EQ(document["schedule"]["onBattery"], true);
    EXPECT_EQ(document["task"]["path"], "\\Sweepora\\Scheduled erase");
    EXPECT_EQ(document["task"]["lastResult"], "not run yet");
    const Options stored = StoredMainOptions();
    EXPECT_EQ(stored.scheduleKind, static_cast<int>(ScheduleKind::Weekly));
    // Days are stored as bits: mon is 2 and wed is 8, so the two together are 10.
    EXPECT_EQ(stored.scheduleDays, 2 | 8);
    // The time is stored as minutes since midnight: 21:30 is 1290.
    EXPECT_EQ(stored.scheduleTime, 21 * 60 + 30);
    EXPECT_TRUE(stored.scheduleOnBattery);
    // Read from the test's own side, so the registration is checked apart from what the program
    // reports of it. It must be tested before it is dereferenced.
    auto registered = task.Read();
    ASSERT_TRUE(registered);
    EXPECT_TRUE(registered->startsOnBattery);

    // Set again without --on-battery: the whole schedule is replaced.
    ASSERT_EQ(RunProgram({L"schedule", L"set", L"idle", L"15"}).status, 0);
    EXPECT_EQ(StoredMainOptions().scheduleIdleMinutes, 15);
    EXPECT_FALSE(StoredMainOptions().scheduleOnBattery);
    ASSERT_TRUE(task.Read());
    // The registered task must lose the battery setting as well; the options alone would not show
    // that the old task had been replaced.
    EXPECT_FALSE(task.Read()->startsOnBattery);
    CliResult show = RunProgram({L"schedule", L"show"});
    EXPECT_EQ(show.status, 0);
    // The whole output is compared, so any added or reworded line fails here. An idle schedule has
    // no clock time to give as its next run.
    EXPECT_EQ(show.out, L"Erase on a schedule: when the computer has been idle for 15 minutes, not on battery\n"
                        L"Task: \\Sweepora\\Scheduled erase\n"
                        L"Next run: not known\n"
                        L"Last run: not run yet\n");

    CliResult off = RunProgram({L"schedule", L"off", L"--json"});
    ASSERT_EQ(off.status, 0) << ToUtf8(off.err);
    EXPECT_EQ(off.Json()["schedule"]["kind"], "off");
    // The task field stays in the document as null once the task is gone, and the read below
    // confirms the removal.
    EXPECT_EQ(off.Json()["task"], nullptr);
    EXPECT_FALSE(task.Read());
    EXPECT_EQ(StoredMainOptions().scheduleKind, static_cast<int>(ScheduleKind::Off));
    EXPECT_EQ(StoredMainOptions().scheduleIdleMinutes, 15);  // kept for the next time it is switched on
}

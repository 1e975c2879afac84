// The Options' "Erase on a schedule": its controls, the values they give, and the task they make.
#include <windows.h>

#include <gtest/gtest.h>

#include "OptionsFixture.h"
#include "options/Schedule.h"
#include "options/ScheduledErase.h"
#include "support/Error.h"
#include "support/FileVersion.h"

using namespace sweepora;

namespace {

void Click(const ui::Control& control) { SendMessageW(control.Handle(), BM_CLICK, 0, 0); }

// Picks a kind of schedule as the user does (the list runs its change handler).
void Choose(TfrmOptions& o, ScheduleKind kind) {
    o.cmbSchedule.SetItemIndex(static_cast<int>(kind));
    o.cmbScheduleChange();
}

// The task goes through the schedule's and the window's seams: the service cannot be reached through the
// redirected registry (the registration itself is tested for real beside this).
class OptionsScheduleTest : public test::OptionsTest {
protected:
    void StartRecording() {
        Start();
        program->Schedule.ApplyScheduledErase = [this](const sweepora::Options& options) { applied.push_back(options); };
        Options().ReadScheduledErase = [this] { return registered; };
    }

    std::vector<sweepora::Options> applied;
    std::optional<TScheduledEraseTask> registered;
};

}  // namespace

TEST_F(OptionsScheduleTest, EachKindEnablesWhatItUses) {
    StartRecording();
    TfrmOptions& o = Options();
    ASSERT_EQ(o.cmbSchedule.Count(), 4);
    EXPECT_EQ(o.cmbSchedule.ItemIndex(), 0);
    EXPECT_EQ(o.ScheduleTime.Text(), L"20:00");
    EXPECT_EQ(o.ScheduleIdle.Text(), L"10");
    EXPECT_TRUE(o.chkDays[0].Checked());  // Monday, the default day
    EXPECT_FALSE(o.chkScheduleBattery.Checked());
    struct Case {
        ScheduleKind kind;
        bool time, days, idle, battery;
    };
    for (const Case& c : {Case{ScheduleKind::Off, false, false, false, false}, {ScheduleKind::Daily, true, false, false, true},
                          {ScheduleKind::Weekly, true, true, false, true}, {ScheduleKind::Idle, false, false, true, true}}) {
        Choose(o, c.kind);
        EXPECT_EQ(o.ScheduleTime.Enabled(), c.time) << static_cast<int>(c.kind);
        for (const ui::CheckBox& day : o.chkDays) EXPECT_EQ(day.Enabled(), c.days) << static_cast<int>(c.kind);
        EXPECT_EQ(o.ScheduleIdle.Enabled(), c.idle) << static_cast<int>(c.kind);
        EXPECT_EQ(o.chkScheduleBattery.Enabled(), c.battery) << static_cast<int>(c.kind);
    }
}

TEST_F(OptionsScheduleTest, OkStoresTheScheduleAndAppliesItToTheTask) {
    StartRecording();
    ShowOptions([](TfrmOptions& o) {
        EXPECT_EQ(o.lbNextRun.Text(), L"Next run: none");
        EXPECT_EQ(o.lbLastResult.Text(), L"Last result: none");
        Choose(o, ScheduleKind::Weekly);
        o.ScheduleTime.SetText(L"07:30");
        Click(o.chkDays[0]);  // Monday off
        Click(o.chkDays[2]);  // Wednesday
        Click(o.chkDays[6]);  // Sunday
        Click(o.chkScheduleBattery);
        Click(o.SpeedButton1);
    });
    EXPECT_EQ(Values().scheduleKind, static_cast<int>(ScheduleKind::Weekly));
    EXPECT_EQ(Values().scheduleTime, 7 * 60 + 30);
    EXPECT_EQ(Values().scheduleDays, 1 | 8);
    EXPECT_TRUE(Values().scheduleOnBattery);
    EXPECT_EQ(StoredOption(L"ScheduleDays_Bits"), L"9");
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), Values());

    // Shown again, the window reads the task.
    registered.emplace();
    registered->nextRun = SYSTEMTIME{2027, 1, 3, 6, 7, 30, 0, 0};
    registered->lastRun = SYSTEMTIME{2027, 1, 1, 4, 7, 30, 0, 0};
    registered->lastResult = 1;
    applied.clear();
    ShowOptions([](TfrmOptions& o) {
        EXPECT_EQ(o.lbNextRun.Text(), L"Next run: 2027-01-06 07:30");
        EXPECT_EQ(o.lbLastResult.Text(), L"Last result: some items failed");
        EXPECT_EQ(o.cmbSchedule.ItemIndex(), static_cast<int>(ScheduleKind::Weekly));
        EXPECT_EQ(o.ScheduleTime.Text(), L"07:30");
        EXPECT_FALSE(o.chkDays[0].Checked());
        EXPECT_TRUE(o.chkDays[2].Checked());
        EXPECT_TRUE(o.chkDays[6].Checked());
        Choose(o, ScheduleKind::Off);
        Click(o.SpeedButton1);
    });
    EXPECT_EQ(StoredOption(L"cmbSchedule_ItemIndex"), L"0");
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back().scheduleKind, static_cast<int>(ScheduleKind::Off));

    // "Cancel" applies what was there before.
    applied.clear();
    ShowOptions([](TfrmOptions& o) { Choose(o, ScheduleKind::Daily); });
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back().scheduleKind, static_cast<int>(ScheduleKind::Off));
}

TEST_F(OptionsScheduleTest, AFieldWithoutAValidValueKeepsItsSetting) {
    StartRecording();
    ShowOptions([](TfrmOptions& o) {
        Choose(o, ScheduleKind::Daily);
        o.ScheduleTime.SetText(L"25:00");
        o.ScheduleIdle.SetText(L"0");
        for (ui::CheckBox& day : o.chkDays)
            if (day.Checked()) Click(day);
        Click(o.SpeedButton1);
    });
    EXPECT_EQ(Values().scheduleKind, static_cast<int>(ScheduleKind::Daily));
    EXPECT_EQ(Values().scheduleTime, 20 * 60);
    EXPECT_EQ(Values().scheduleIdleMinutes, 10);
    EXPECT_EQ(Values().scheduleDays, 2);
    EXPECT_EQ(StoredOption(L"ScheduleTime_Minutes"), L"1200");
}

TEST_F(OptionsScheduleTest, ATaskThatCannotBeRegisteredIsShownAndTheRestIsApplied) {
    StartRecording();
    program->Schedule.ApplyScheduledErase = [](const sweepora::Options&) {
        throw AppError(L"Task Scheduler cannot be reached");
    };
    Values().loadOnWindowsStart = true;
    Values().scheduleKind = static_cast<int>(ScheduleKind::Daily);
    Main().ApplyOptions();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"Task Scheduler cannot be reached"), std::wstring::npos);
    EXPECT_EQ(AutorunValue(), AutorunCommand(ProgramFilePath()));
}

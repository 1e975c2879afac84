#pragma once
// The erase on a schedule as a task of Task Scheduler: "\Sweepora\Scheduled erase", the current user's,
// without administrator rights, running "sweepora-cli.exe erase --selected --quiet" from the program's
// folder. The task is made from the Options' schedule alone; reading it back gives what the service holds.
#include <windows.h>

#include <optional>
#include <string>

#include "options/OptionsStorage.h"
#include "support/TaskScheduler.h"

namespace sweepora {

inline constexpr wchar_t kScheduledEraseProgram[] = L"sweepora-cli.exe";
inline constexpr wchar_t kScheduledEraseArguments[] = L"erase --selected --quiet";

// "HH:MM" (24 hours, two digits each) as minutes after midnight; none for any other text.
std::optional<int> ParseTimeOfDay(const std::wstring& text);
std::wstring TimeOfDayText(int minutesAfterMidnight);
// Idle minutes, 1 to 999, in ASCII digits without a leading zero; none for any other text.
std::optional<int> ParseIdleMinutes(const std::wstring& text);

// Why the Options' schedule cannot be made into a task (a field out of its range); empty when it can.
std::wstring ScheduleProblem(const Options& options);

// The registered task, as the service gives it back.
struct TScheduledEraseTask {
    // Its trigger: Off when it has none of the kinds we make.
    ScheduleKind kind = ScheduleKind::Off;
    int time = -1;         // minutes after midnight of a daily or weekly trigger's start
    int days = 0;          // a weekly trigger's days, Sunday first (as Options::scheduleDays)
    int idleMinutes = 0;   // the idle time its settings wait for
    bool startsOnBattery = false;  // not kept from starting when the computer runs on battery
    bool stopsOnBattery = false;   // ended when the computer goes over to battery
    std::wstring program;          // its program action, as registered
    std::wstring arguments;
    std::wstring workingFolder;
    bool enabled = true;
    std::wstring xml;                  // the whole definition
    std::optional<SYSTEMTIME> nextRun;  // local time; none when the service names no next run
    std::optional<SYSTEMTIME> lastRun;
    LONG lastResult = 0;  // the exit code or error of the last run
};

// The task's definition for the Options' schedule (which ScheduleProblem passed) at the local time now:
// its trigger first starts at the schedule's time today, or tomorrow when that time has come already. Only
// our own values go into it; the folder's text is escaped.
std::wstring ScheduledEraseXml(const Options& options, const std::wstring& programFolder, const SYSTEMTIME& now);

// What a definition holds of the parts ScheduledEraseXml writes (the service's state is left empty).
TScheduledEraseTask ReadScheduledEraseXml(const std::wstring& xml);
// True when the task's program is sweepora-cli.exe in that folder (the same folder, however spelt).
bool RunsFromFolder(const TScheduledEraseTask& task, const std::wstring& folder);

// The last result in words: "not run yet", "done", "some items failed", "running" or the code.
std::wstring LastResultText(const TScheduledEraseTask& task);
// A local time as "2027-01-04 20:00".
std::wstring ScheduleTimeText(const SYSTEMTIME& local);

class TScheduledErase {
public:
    // programFolder: the folder that holds sweepora-cli.exe, a full path (the running program's own
    // folder in the program; a test's build folder in tests).
    explicit TScheduledErase(std::wstring programFolder);
    // The folder of the running program.
    static TScheduledErase OfThisProgram();

    // Registers the task the Options' schedule asks for, replacing one there; removes it when the schedule
    // is off. Raises an AppError when the schedule is out of range, the service cannot be reached or the
    // task cannot be registered or removed.
    void Apply(const Options& options);
    // Removes the task and then our folder when nothing else is left in it; nothing when there is none or
    // the service cannot be reached. Raises an AppError when the task is there and cannot be removed.
    void Remove();
    // The registered task; none when there is none (or the service cannot be reached).
    std::optional<TScheduledEraseTask> Read() const;

private:
    std::wstring programFolder_;
};

}  // namespace sweepora

// sweepora-cli schedule show / set / off: the Options' erase on a schedule and its task of Task Scheduler.
// "set" and "off" change the stored Options as the Options window does, and the task with them.
#include <array>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "options/Policy.h"
#include "options/ScheduledErase.h"
#include "support/Error.h"

namespace sweepora::cli {

namespace {

constexpr std::array<const wchar_t*, 7> kDays = {L"sun", L"mon", L"tue", L"wed", L"thu", L"fri", L"sat"};
constexpr const char* kKindNames[] = {"off", "daily", "weekly", "idle"};

constexpr CliOption kOnBatteryOption{L"--on-battery", L"", false,
                                     L"also when the computer runs on battery (without it, the erase\n"
                                     L"waits for mains power)"};

// "mon,wed" as Options::scheduleDays: days of kDays joined by commas, each once.
int DaysOf(const std::wstring& text) {
    int days = 0;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(L',', start);
        const std::wstring word = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        int day = 0;
        while (day < 7 && word != kDays[day]) ++day;
        if (day == 7) throw UsageError(L"no day \"" + word + L"\": give days as sun,mon,tue,wed,thu,fri,sat");
        if (days & (1 << day)) throw UsageError(L"the day \"" + word + L"\" is given twice");
        days |= 1 << day;
        if (comma == std::wstring::npos) return days;
        start = comma + 1;
    }
}

int TimeOf(const std::wstring& text) {
    auto time = ParseTimeOfDay(text);
    if (!time) throw UsageError(L"\"" + text + L"\" is no time of day: give it as HH:MM, 00:00 to 23:59");
    return *time;
}

int IdleMinutesOf(const std::wstring& text) {
    auto minutes = ParseIdleMinutes(text);
    if (!minutes) throw UsageError(L"\"" + text + L"\" is no number of minutes: give 1 to 999");
    return *minutes;
}

// The schedule a "set" command line asks for, over the stored Options' other settings.
void ReadSchedule(const CliArguments& args, Options& options) {
    const std::vector<std::wstring>& words = args.operands;
    const std::wstring& kind = words[0];
    const size_t wanted = kind == L"weekly" ? 3 : 2;
    if (kind != L"daily" && kind != L"weekly" && kind != L"idle")
        throw UsageError(L"no schedule \"" + kind + L"\": give daily, weekly or idle");
    if (words.size() != wanted)
        throw UsageError(kind == L"daily"    ? L"give the time: daily HH:MM"
                         : kind == L"weekly" ? L"give the days and the time: weekly DAYS HH:MM"
                                             : L"give the minutes: idle MINUTES");
    if (kind == L"daily") {
        options.scheduleKind = static_cast<int>(ScheduleKind::Daily);
        options.scheduleTime = TimeOf(words[1]);
    } else if (kind == L"weekly") {
        options.scheduleKind = static_cast<int>(ScheduleKind::Weekly);
        options.scheduleDays = DaysOf(words[1]);
        options.scheduleTime = TimeOf(words[2]);
    } else {
        options.scheduleKind = static_cast<int>(ScheduleKind::Idle);
        options.scheduleIdleMinutes = IdleMinutesOf(words[1]);
    }
    options.scheduleOnBattery = args.Has(kOnBatteryOption.name);
}

std::wstring DaysText(int days) {
    std::wstring text;
    for (int day = 0; day < 7; ++day)
        if (days & (1 << day)) text += (text.empty() ? L"" : L",") + std::wstring(kDays[day]);
    return text;
}

std::optional<FILETIME> UtcOf(const std::optional<SYSTEMTIME>& local) {
    SYSTEMTIME utc;
    FILETIME time;
    if (!local || !TzSpecificLocalTimeToSystemTime(nullptr, &*local, &utc) || !SystemTimeToFileTime(&utc, &time))
        return std::nullopt;
    return time;
}

nlohmann::json JsonTime(const std::optional<SYSTEMTIME>& local) {
    auto utc = UtcOf(local);
    return utc ? JsonText(IsoTime(*utc)) : nlohmann::json(nullptr);
}

std::wstring LinesTime(const std::optional<SYSTEMTIME>& local) {
    auto utc = UtcOf(local);
    return utc ? LocalTimeText(*utc) : L"not known";
}

// The stored schedule and what Task Scheduler holds.
void WriteSchedule(CliRun& run, const Options& options, const std::optional<TScheduledEraseTask>& task) {
    const auto kind = static_cast<ScheduleKind>(options.scheduleKind);
    const bool timed = kind == ScheduleKind::Daily || kind == ScheduleKind::Weekly;
    if (run.args.Has(kJsonOption.name)) {
        nlohmann::json schedule{
            {"kind", kKindNames[options.scheduleKind]},
            {"time", timed ? JsonText(TimeOfDayText(options.scheduleTime)) : nlohmann::json(nullptr)},
            {"days", nlohmann::json::array()},
            {"idleMinutes", kind == ScheduleKind::Idle ? nlohmann::json(options.scheduleIdleMinutes) : nlohmann::json(nullptr)},
            {"onBattery", options.scheduleOnBattery}};
        if (kind == ScheduleKind::Weekly)
            for (int day = 0; day < 7; ++day)
                if (options.scheduleDays & (1 << day)) schedule["days"].push_back(JsonText(kDays[day]));
        nlohmann::json registered = nullptr;
        if (task)
            registered = {{"path", JsonText(kScheduledEraseTaskPath)},
                          {"enabled", task->enabled},
                          {"nextRun", JsonTime(task->nextRun)},
                          {"lastRun", JsonTime(task->lastRun)},
                          {"lastResult", JsonText(LastResultText(*task))}};
        WriteJson(run.out, {{"schedule", schedule}, {"task", registered}});
        return;
    }
    std::wstring line = L"Erase on a schedule: ";
    switch (kind) {
        case ScheduleKind::Off: line += L"off"; break;
        case ScheduleKind::Daily: line += L"daily at " + TimeOfDayText(options.scheduleTime); break;
        case ScheduleKind::Weekly:
            line += L"weekly on " + DaysText(options.scheduleDays) + L" at " + TimeOfDayText(options.scheduleTime);
            break;
        case ScheduleKind::Idle:
            line += L"when the computer has been idle for " + std::to_wstring(options.scheduleIdleMinutes) + L" minutes";
            break;
    }
    if (kind != ScheduleKind::Off) line += options.scheduleOnBattery ? L", also on battery" : L", not on battery";
    run.out.OutLine(line);
    if (!task) {
        run.out.OutLine(L"Task: none");
        return;
    }
    run.out.OutLine(std::wstring(L"Task: ") + kScheduledEraseTaskPath + (task->enabled ? L"" : L" (disabled)"));
    run.out.OutLine(L"Next run: " + LinesTime(task->nextRun));
    run.out.OutLine(L"Last run: " + (task->lastRun ? LinesTime(task->lastRun) + L", " + LastResultText(*task)
                                                   : std::wstring(L"not run yet")));
}

Options StoredOptions() {
    Options options;
    ReadStoredOptions(options, MainProgramOptionsKey());
    return options;
}

// The task first: when it cannot be registered, the stored Options stay as they were.
ExitStatus ChangeSchedule(CliRun& run, Options options) {
    TScheduledErase task = TScheduledErase::OfThisProgram();
    task.Apply(options);
    StoreOptions(options, MainProgramOptionsKey());
    WriteSchedule(run, options, task.Read());
    return run.Status();
}

ExitStatus RunShow(CliRun& run) {
    WriteSchedule(run, StoredOptions(), TScheduledErase::OfThisProgram().Read());
    return run.Status();
}

// A schedule that a policy sets, in any of its parts, is not the user's to change or switch off.
void RefuseScheduleSetByPolicy() {
    const Policy policy = Policy::Read();
    const bool set = policy.Sets(&Options::scheduleKind) || policy.Sets(&Options::scheduleTime) ||
                     policy.Sets(&Options::scheduleDays) || policy.Sets(&Options::scheduleIdleMinutes) ||
                     policy.Sets(&Options::scheduleOnBattery);
    if (set) throw AppError(L"the erase on a schedule is set by your organisation");
}

ExitStatus RunSet(CliRun& run) {
    RefuseScheduleSetByPolicy();
    Options options = StoredOptions();
    ReadSchedule(run.args, options);
    return ChangeSchedule(run, options);
}

ExitStatus RunOff(CliRun& run) {
    RefuseScheduleSetByPolicy();
    Options options = StoredOptions();
    options.scheduleKind = static_cast<int>(ScheduleKind::Off);
    return ChangeSchedule(run, options);
}

constexpr CliOption kShowOptions[] = {kJsonOption};
constexpr CliOption kSetOptions[] = {kOnBatteryOption, kJsonOption};

}  // namespace

const CliCommand kScheduleShowCommand{
    L"schedule show", L"", 0, 0,
    L"the erase on a schedule, its task's next run and last result",
    L"The Options' \"Erase on a schedule\" and the task of Task Scheduler that runs it\n"
    L"(\\Sweepora\\Scheduled erase, which erases the stored selection).",
    kShowOptions, RunShow};

const CliCommand kScheduleSetCommand{
    L"schedule set", L"(daily HH:MM | weekly DAYS HH:MM | idle MINUTES)", 1, 3,
    L"erase the stored selection on a schedule",
    L"daily HH:MM erases every day at that time (24 hours, 00:00 to 23:59); weekly DAYS HH:MM on the\n"
    L"days given (sun,mon,tue,wed,thu,fri,sat, joined by commas); idle MINUTES when the computer has\n"
    L"been idle that long (1 to 999). It replaces the schedule in the Options and its task.",
    kSetOptions, RunSet};

const CliCommand kScheduleOffCommand{
    L"schedule off", L"", 0, 0,
    L"switch the erase on a schedule off and remove its task",
    L"", kShowOptions, RunOff};

}  // namespace sweepora::cli

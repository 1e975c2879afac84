#include "options/ScheduledErase.h"

#include <cstdio>

#include "support/Error.h"
#include "support/FileVersion.h"
#include "support/Paths.h"
#include "support/TextCase.h"

namespace sweepora {

namespace {

constexpr LONG kNotRunYet = 0x00041303;  // SCHED_S_TASK_HAS_NOT_RUN
constexpr LONG kRunning = 0x00041301;    // SCHED_S_TASK_RUNNING

std::wstring CodeText(LONG code) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(code));
    return text;
}

void Check(HRESULT result, const wchar_t* doing) {
    if (FAILED(result)) throw AppError(std::wstring(L"Task Scheduler: ") + doing + L" failed (" + CodeText(result) + L")");
}

VARIANT Empty() {
    VARIANT none;
    VariantInit(&none);
    return none;
}

ComPtr<ITaskService> Service() {
    ComPtr<ITaskService> service = ConnectTaskService();
    if (!service) throw AppError(L"Task Scheduler cannot be reached");
    return service;
}

ComPtr<ITaskFolder> OpenFolder(ITaskService* service, const std::wstring& path) {
    ComPtr<ITaskFolder> folder;
    if (FAILED(service->GetFolder(InBstr(path), folder.put()))) return {};
    return folder;
}

// Our folder, made when it is not there.
ComPtr<ITaskFolder> OwnFolder(ITaskService* service) {
    if (ComPtr<ITaskFolder> folder = OpenFolder(service, std::wstring(L"\\") + kOwnTaskFolderName)) return folder;
    ComPtr<ITaskFolder> root = OpenFolder(service, L"\\");
    if (!root) throw AppError(L"Task Scheduler: its root folder cannot be opened");
    ComPtr<ITaskFolder> folder;
    Check(root->CreateFolder(InBstr(kOwnTaskFolderName), Empty(), folder.put()), L"making the folder");
    return folder;
}

// Text for an element of the XML: the five characters of markup written as references.
std::wstring XmlText(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            case L'\'': out += L"&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::wstring Element(const wchar_t* name, const std::wstring& text) {
    return std::wstring(L"<") + name + L">" + text + L"</" + name + L">";
}

const wchar_t* Truth(bool value) { return value ? L"true" : L"false"; }

constexpr const wchar_t* kDayNames[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};

// The text of the first element of that name in a definition; nothing when there is none.
std::optional<std::wstring> FirstElement(const std::wstring& xml, const std::wstring& name) {
    size_t open = xml.find(L"<" + name + L">");
    if (open == std::wstring::npos) return std::nullopt;
    size_t start = open + name.size() + 2, end = xml.find(L"</" + name + L">", start);
    if (end == std::wstring::npos) return std::nullopt;
    return xml.substr(start, end - start);
}

// The text of an element with the five references of markup turned back into their characters.
std::wstring PlainText(const std::wstring& text) {
    static constexpr std::pair<const wchar_t*, wchar_t> kReferences[] = {
        {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}, {L"&amp;", L'&'}};
    std::wstring plain;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [reference, character] : kReferences) {
            if (text.compare(i, wcslen(reference), reference) == 0) {
                plain += character;
                i += wcslen(reference);
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += text[i++];
    }
    return plain;
}

bool HasElement(const std::wstring& xml, const std::wstring& name) {
    return xml.find(L"<" + name + L">") != std::wstring::npos || xml.find(L"<" + name + L"/>") != std::wstring::npos ||
           xml.find(L"<" + name + L" ") != std::wstring::npos;
}

// The minutes after midnight of "...THH:MM..."; -1 when the text has no such time.
int TimeOfBoundary(const std::wstring& boundary) {
    size_t t = boundary.find(L'T');
    unsigned hours = 0, minutes = 0;
    if (t == std::wstring::npos || swscanf(boundary.c_str() + t, L"T%2u:%2u", &hours, &minutes) != 2) return -1;
    if (hours > 23 || minutes > 59) return -1;
    return static_cast<int>(hours * 60 + minutes);
}

// "PT10M", "PT1H30M", "PT600S" as minutes; 0 when it has none of those forms.
int DurationMinutes(const std::wstring& duration) {
    if (!duration.starts_with(L"PT")) return 0;
    int total = 0, number = 0;
    for (wchar_t c : duration.substr(2)) {
        if (c >= L'0' && c <= L'9') {
            if (number > 100000) return 0;
            number = number * 10 + (c - L'0');
        } else if (c == L'H') {
            total += number * 60, number = 0;
        } else if (c == L'M') {
            total += number, number = 0;
        } else if (c == L'S') {
            total += number / 60, number = 0;
        } else {
            return 0;
        }
    }
    return total;
}

// What a definition holds of the parts we write.
void ReadDefinition(const std::wstring& xml, TScheduledEraseTask& task) {
    const bool calendar = HasElement(xml, L"CalendarTrigger");
    if (calendar && HasElement(xml, L"ScheduleByWeek")) {
        task.kind = ScheduleKind::Weekly;
        if (auto week = FirstElement(xml, L"DaysOfWeek"))
            for (int day = 0; day < 7; ++day)
                if (HasElement(*week, kDayNames[day])) task.days |= 1 << day;
    } else if (calendar && HasElement(xml, L"ScheduleByDay")) {
        task.kind = ScheduleKind::Daily;
    } else if (HasElement(xml, L"IdleTrigger")) {
        task.kind = ScheduleKind::Idle;
    }
    if (task.kind == ScheduleKind::Daily || task.kind == ScheduleKind::Weekly)
        task.time = TimeOfBoundary(FirstElement(xml, L"StartBoundary").value_or(L""));
    if (auto idle = FirstElement(xml, L"IdleSettings")) task.idleMinutes = DurationMinutes(FirstElement(*idle, L"Duration").value_or(L""));
    // The service's defaults: kept from starting on battery, and stopped when the power goes over to it.
    task.startsOnBattery = FirstElement(xml, L"DisallowStartIfOnBatteries") == L"false";
    task.stopsOnBattery = FirstElement(xml, L"StopIfGoingOnBatteries") != L"false";
    if (auto exec = FirstElement(xml, L"Exec")) {
        task.program = PlainText(FirstElement(*exec, L"Command").value_or(L""));
        task.arguments = PlainText(FirstElement(*exec, L"Arguments").value_or(L""));
        task.workingFolder = PlainText(FirstElement(*exec, L"WorkingDirectory").value_or(L""));
    }
}

std::optional<SYSTEMTIME> LocalTime(DATE date) {
    SYSTEMTIME time;
    if (date == 0 || !VariantTimeToSystemTime(date, &time) || time.wYear < 1980) return std::nullopt;
    return time;
}

}  // namespace

std::optional<int> ParseTimeOfDay(const std::wstring& text) {
    auto digit = [&](size_t i) { return text[i] >= L'0' && text[i] <= L'9'; };
    if (text.size() != 5 || text[2] != L':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
    const int hours = (text[0] - L'0') * 10 + (text[1] - L'0'), minutes = (text[3] - L'0') * 10 + (text[4] - L'0');
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::wstring TimeOfDayText(int minutesAfterMidnight) {
    wchar_t text[8];
    swprintf(text, 8, L"%02d:%02d", minutesAfterMidnight / 60 % 24, minutesAfterMidnight % 60);
    return text;
}

std::optional<int> ParseIdleMinutes(const std::wstring& text) {
    if (text.empty() || text.size() > 3 || text[0] == L'0' || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    return std::stoi(text);
}

TScheduledEraseTask ReadScheduledEraseXml(const std::wstring& xml) {
    TScheduledEraseTask task;
    ReadDefinition(xml, task);
    return task;
}

bool RunsFromFolder(const TScheduledEraseTask& task, const std::wstring& folder) {
    std::wstring program = task.program;
    if (program.size() >= 2 && program.front() == L'"' && program.back() == L'"') program = program.substr(1, program.size() - 2);
    if (!IsFullPath(program) || !SameText(program.substr(FolderOf(program).size()), kScheduledEraseProgram)) return false;
    const std::wstring own = ComparableFolderPath(FolderOf(program)), asked = ComparableFolderPath(folder);
    return !own.empty() && SameText(own, asked);
}

std::wstring ScheduleProblem(const Options& options) {
    switch (static_cast<ScheduleKind>(options.scheduleKind)) {
        case ScheduleKind::Off: return {};
        case ScheduleKind::Weekly:
            if (options.scheduleDays < 1 || options.scheduleDays > 127) return L"the days of a weekly erase are out of range";
            [[fallthrough]];
        case ScheduleKind::Daily:
            if (options.scheduleTime < 0 || options.scheduleTime >= 24 * 60) return L"the time of day is out of range";
            return {};
        case ScheduleKind::Idle:
            if (options.scheduleIdleMinutes < 1 || options.scheduleIdleMinutes > 999)
                return L"the idle time must be 1 to 999 minutes";
            return {};
    }
    return L"no such kind of schedule";
}

std::wstring LastResultText(const TScheduledEraseTask& task) {
    if (!task.lastRun || task.lastResult == kNotRunYet) return L"not run yet";
    if (task.lastResult == kRunning) return L"running";
    if (task.lastResult == 0) return L"done";
    if (task.lastResult == 1) return L"some items failed";
    return L"ended with " + CodeText(task.lastResult);
}

std::wstring ScheduleTimeText(const SYSTEMTIME& local) {
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u", local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute);
    return text;
}

// The day of the trigger's first start: today when the time is still to come, else tomorrow, so that a
// registration never leaves a start behind it that the service would make up for at once.
SYSTEMTIME FirstDay(const SYSTEMTIME& now, int minutesAfterMidnight) {
    SYSTEMTIME day = now;
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    if (now.wHour * 60 + now.wMinute < minutesAfterMidnight) return day;
    FILETIME time;
    SystemTimeToFileTime(&day, &time);
    ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
    ticks.QuadPart += 24ULL * 60 * 60 * 10000000;
    time = {ticks.LowPart, ticks.HighPart};
    FileTimeToSystemTime(&time, &day);
    return day;
}

std::wstring ScheduledEraseXml(const Options& options, const std::wstring& programFolder, const SYSTEMTIME& now) {
    const auto kind = static_cast<ScheduleKind>(options.scheduleKind);
    std::wstring trigger;
    if (kind == ScheduleKind::Idle) {
        trigger = L"<IdleTrigger><Enabled>true</Enabled></IdleTrigger>";
    } else {
        // Local time without a zone: the erase follows the computer's clock.
        const SYSTEMTIME day = FirstDay(now, options.scheduleTime);
        wchar_t start[32];
        swprintf(start, 32, L"%04u-%02u-%02uT%02d:%02d:00", day.wYear, day.wMonth, day.wDay,
                 options.scheduleTime / 60, options.scheduleTime % 60);
        std::wstring schedule;
        if (kind == ScheduleKind::Weekly) {
            std::wstring days;
            for (int day = 0; day < 7; ++day)
                if (options.scheduleDays & (1 << day)) days += std::wstring(L"<") + kDayNames[day] + L"/>";
            schedule = Element(L"ScheduleByWeek", Element(L"DaysOfWeek", days) + Element(L"WeeksInterval", L"1"));
        } else {
            schedule = Element(L"ScheduleByDay", Element(L"DaysInterval", L"1"));
        }
        trigger = Element(L"CalendarTrigger", Element(L"StartBoundary", start) + Element(L"Enabled", L"true") + schedule);
    }
    const bool idle = kind == ScheduleKind::Idle;
    const std::wstring idleMinutes = std::to_wstring(idle ? options.scheduleIdleMinutes : 10);
    // An erase that has begun goes to its end: stopping it would end the process in the middle of a shred.
    const std::wstring settings =
        Element(L"MultipleInstancesPolicy", L"IgnoreNew") +
        Element(L"DisallowStartIfOnBatteries", Truth(!options.scheduleOnBattery)) +
        Element(L"StopIfGoingOnBatteries", L"false") + Element(L"StartWhenAvailable", L"true") +
        Element(L"IdleSettings", Element(L"Duration", L"PT" + idleMinutes + L"M") + Element(L"WaitTimeout", L"PT1H") +
                                     Element(L"StopOnIdleEnd", L"false") + Element(L"RestartOnIdle", L"false")) +
        Element(L"Enabled", L"true") + Element(L"RunOnlyIfIdle", Truth(idle));
    const std::wstring action =
        Element(L"Exec", Element(L"Command", XmlText(L"\"" + programFolder + kScheduledEraseProgram + L"\"")) +
                             Element(L"Arguments", kScheduledEraseArguments) +
                             Element(L"WorkingDirectory", XmlText(programFolder)));
    return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
           L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">" +
           Element(L"RegistrationInfo", Element(L"Author", L"Sweepora") +
                                            Element(L"Description", L"Erases the tracks ticked in Sweepora.")) +
           Element(L"Triggers", trigger) +
           L"<Principals><Principal id=\"Author\"><LogonType>InteractiveToken</LogonType>"
           L"<RunLevel>LeastPrivilege</RunLevel></Principal></Principals>" +
           Element(L"Settings", settings) + L"<Actions Context=\"Author\">" + action + L"</Actions></Task>";
}

TScheduledErase::TScheduledErase(std::wstring programFolder) : programFolder_(std::move(programFolder)) {
    if (!programFolder_.empty() && programFolder_.back() != L'\\') programFolder_ += L'\\';
}

TScheduledErase TScheduledErase::OfThisProgram() {
    std::wstring folder = FolderOf(ProgramFilePath());
    // Wine names a program outside its drives "unix\..." without the prefix that makes it a full path.
    if (folder.starts_with(L"unix\\")) folder = L"\\\\?\\" + folder;
    return TScheduledErase(folder);
}

void TScheduledErase::Apply(const Options& options) {
    if (options.scheduleKind == static_cast<int>(ScheduleKind::Off)) return Remove();
    if (std::wstring problem = ScheduleProblem(options); !problem.empty()) throw AppError(L"The schedule: " + problem);
    // The folder goes into the action between quotes: it must be a full path that cannot close them.
    if (!IsFullPath(programFolder_) || programFolder_.find_first_of(L"\"\r\n") != std::wstring::npos)
        throw AppError(L"The program's folder cannot be named in a task: " + programFolder_);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring xml = ScheduledEraseXml(options, programFolder_, now);
    ComScope com;
    ComPtr<ITaskService> service = Service();
    ComPtr<ITaskFolder> folder = OwnFolder(service.get());
    ComPtr<IRegisteredTask> registered;
    Check(folder->RegisterTask(InBstr(kScheduledEraseTaskName), InBstr(xml), TASK_CREATE_OR_UPDATE, Empty(), Empty(),
                               TASK_LOGON_INTERACTIVE_TOKEN, Empty(), registered.put()),
          L"registering the task");
}

void TScheduledErase::Remove() {
    ComScope com;
    // Where the service cannot be reached there is no task of its to remove.
    ComPtr<ITaskService> service = ConnectTaskService();
    if (!service) return;
    ComPtr<ITaskFolder> folder = OpenFolder(service.get(), std::wstring(L"\\") + kOwnTaskFolderName);
    if (!folder) return;
    ComPtr<IRegisteredTask> task;
    if (SUCCEEDED(folder->GetTask(InBstr(kScheduledEraseTaskName), task.put())))
        Check(folder->DeleteTask(InBstr(kScheduledEraseTaskName), 0), L"removing the task");
    // The folder goes only when it is empty: the service refuses to remove a folder that holds a task or a
    // folder, and another one in it is not ours to judge.
    folder.reset();
    if (ComPtr<ITaskFolder> root = OpenFolder(service.get(), L"\\")) root->DeleteFolder(InBstr(kOwnTaskFolderName), 0);
}

std::optional<TScheduledEraseTask> TScheduledErase::Read() const {
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    if (!service) return std::nullopt;
    ComPtr<ITaskFolder> folder = OpenFolder(service.get(), std::wstring(L"\\") + kOwnTaskFolderName);
    ComPtr<IRegisteredTask> registered;
    if (!folder || FAILED(folder->GetTask(InBstr(kScheduledEraseTaskName), registered.put()))) return std::nullopt;
    TScheduledEraseTask task;
    VARIANT_BOOL enabled = VARIANT_TRUE;
    registered->get_Enabled(&enabled);
    task.enabled = enabled != VARIANT_FALSE;
    OwnedBstr xml;
    registered->get_Xml(xml.put());
    task.xml = xml.Text();
    ReadDefinition(task.xml, task);
    DATE next = 0, last = 0;
    if (SUCCEEDED(registered->get_NextRunTime(&next))) task.nextRun = LocalTime(next);
    if (SUCCEEDED(registered->get_LastRunTime(&last))) task.lastRun = LocalTime(last);
    registered->get_LastTaskResult(&task.lastResult);
    return task;
}

}  // namespace sweepora

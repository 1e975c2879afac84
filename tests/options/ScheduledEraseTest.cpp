// The scheduled erase as a task of Wine's Task Scheduler: registered, read back, changed and removed for
// real. Wine keeps no triggers, idle settings or actions of a definition (it reads back empty ones), so
// what the definition says of those is checked on the definition the program hands over.
#include <windows.h>

#include <gtest/gtest.h>

#include "options/ScheduledErase.h"
#include "support/Error.h"
#include "support/TextConvert.h"

using namespace sweepora;

namespace {

constexpr wchar_t kFolder[] = L"C:\\Program Files\\Sweepora\\";
constexpr wchar_t kOwnFolderPath[] = L"\\Sweepora";

SYSTEMTIME Day(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0) {
    SYSTEMTIME time{};
    time.wYear = year, time.wMonth = month, time.wDay = day, time.wHour = hour, time.wMinute = minute;
    return time;
}

Options Schedule(ScheduleKind kind, int time = 20 * 60, int days = 2, int idle = 10, bool onBattery = false) {
    Options options;
    options.scheduleKind = static_cast<int>(kind);
    options.scheduleTime = time;
    options.scheduleDays = days;
    options.scheduleIdleMinutes = idle;
    options.scheduleOnBattery = onBattery;
    return options;
}

bool FolderExists(const std::wstring& path) {
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    ComPtr<ITaskFolder> folder;
    return service && SUCCEEDED(service->GetFolder(InBstr(path), folder.put()));
}

// A task of our folder, asked for by name (Wine lists no tasks of a folder).
bool TaskExists(const std::wstring& name) {
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    ComPtr<ITaskFolder> folder;
    ComPtr<IRegisteredTask> task;
    return service && SUCCEEDED(service->GetFolder(InBstr(kOwnFolderPath), folder.put())) &&
           SUCCEEDED(folder->GetTask(InBstr(name), task.put()));
}

// A task of someone else's in our folder.
void RegisterOtherTask(const std::wstring& name) {
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    ASSERT_TRUE(service);
    ComPtr<ITaskFolder> folder;
    ASSERT_HRESULT_SUCCEEDED(service->GetFolder(InBstr(kOwnFolderPath), folder.put()));
    const std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Task version=\"1.2\" "
        L"xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\"><Actions><Exec><Command>other.exe</Command>"
        L"</Exec></Actions></Task>";
    VARIANT none;
    VariantInit(&none);
    ComPtr<IRegisteredTask> task;
    ASSERT_HRESULT_SUCCEEDED(folder->RegisterTask(InBstr(name), InBstr(xml), TASK_CREATE_OR_UPDATE, none, none,
                                                  TASK_LOGON_INTERACTIVE_TOKEN, none, task.put()));
}

void DeleteOtherTask(const std::wstring& name) {
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    ComPtr<ITaskFolder> folder;
    if (service && SUCCEEDED(service->GetFolder(InBstr(kOwnFolderPath), folder.put()))) folder->DeleteTask(InBstr(name), 0);
}

class ScheduledEraseTest : public ::testing::Test {
protected:
    void SetUp() override { task.Remove(); }
    void TearDown() override { task.Remove(); }

    TScheduledErase task{kFolder};
};

}  // namespace

TEST(ScheduledEraseXml, TheDefinitionSaysWhenWhatAndAsWhomItRuns) {
    const SYSTEMTIME now = Day(2027, 1, 4);  // at midnight: every time of the day is still to come
    struct Case {
        Options options;
        ScheduleKind kind;
        int time, days, idle;
        const wchar_t* start;  // in the definition; nullptr: none
    };
    const Case cases[] = {
        {Schedule(ScheduleKind::Daily, 20 * 60), ScheduleKind::Daily, 20 * 60, 0, 10, L"2027-01-04T20:00:00"},
        {Schedule(ScheduleKind::Daily, 0), ScheduleKind::Daily, 0, 0, 10, L"2027-01-05T00:00:00"},
        {Schedule(ScheduleKind::Weekly, 21 * 60 + 5, 2 | 8), ScheduleKind::Weekly, 21 * 60 + 5, 2 | 8, 10,
         L"2027-01-04T21:05:00"},
        {Schedule(ScheduleKind::Weekly, 23 * 60 + 59, 1 | 64, 10, true), ScheduleKind::Weekly, 23 * 60 + 59, 1 | 64, 10,
         L"2027-01-04T23:59:00"},
        {Schedule(ScheduleKind::Idle, 20 * 60, 2, 45), ScheduleKind::Idle, -1, 0, 45, nullptr},
        {Schedule(ScheduleKind::Idle, 20 * 60, 2, 999, true), ScheduleKind::Idle, -1, 0, 999, nullptr},
    };
    for (const Case& c : cases) {
        const std::wstring xml = ScheduledEraseXml(c.options, kFolder, now);
        SCOPED_TRACE(ToUtf8(xml));
        const TScheduledEraseTask read = ReadScheduledEraseXml(xml);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.time, c.time);
        EXPECT_EQ(read.days, c.days);
        EXPECT_EQ(read.idleMinutes, c.idle);
        EXPECT_EQ(read.startsOnBattery, c.options.scheduleOnBattery);
        EXPECT_FALSE(read.stopsOnBattery);  // an erase that has begun is never cut short
        EXPECT_EQ(xml.find(L"<RunOnlyIfIdle>true</RunOnlyIfIdle>") != std::wstring::npos, c.kind == ScheduleKind::Idle);
        if (c.start) {
            EXPECT_NE(xml.find(std::wstring(L"<StartBoundary>") + c.start + L"<"), std::wstring::npos);
        }
        EXPECT_EQ(read.program, L"\"C:\\Program Files\\Sweepora\\sweepora-cli.exe\"");
        EXPECT_EQ(read.arguments, L"erase --selected --quiet");
        EXPECT_EQ(read.workingFolder, kFolder);
        // The current user's own rights, without a password and without elevation.
        EXPECT_NE(xml.find(L"<LogonType>InteractiveToken</LogonType>"), std::wstring::npos);
        EXPECT_NE(xml.find(L"<RunLevel>LeastPrivilege</RunLevel>"), std::wstring::npos);
        EXPECT_EQ(xml.find(L"<UserId>"), std::wstring::npos);
        EXPECT_NE(xml.find(L"<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"), std::wstring::npos);
    }
}

TEST(ScheduledEraseXml, TheFirstStartIsNeverBeforeTheRegistration) {
    struct Case {
        SYSTEMTIME now;
        int time;
        const wchar_t* start;
    };
    const Case cases[] = {
        {Day(2027, 1, 4, 19, 59), 20 * 60, L"2027-01-04T20:00:00"},
        {Day(2027, 1, 4, 20, 0), 20 * 60, L"2027-01-05T20:00:00"},
        {Day(2027, 1, 4, 21, 0), 20 * 60, L"2027-01-05T20:00:00"},
        {Day(2027, 1, 31, 23, 59), 23 * 60 + 59, L"2027-02-01T23:59:00"},
        {Day(2027, 12, 31, 12, 0), 0, L"2028-01-01T00:00:00"},
        {Day(2028, 2, 28, 22, 0), 60, L"2028-02-29T01:00:00"},
    };
    for (const Case& c : cases)
        for (ScheduleKind kind : {ScheduleKind::Daily, ScheduleKind::Weekly}) {
            const std::wstring xml = ScheduledEraseXml(Schedule(kind, c.time), kFolder, c.now);
            EXPECT_NE(xml.find(std::wstring(L"<StartBoundary>") + c.start + L"<"), std::wstring::npos) << ToUtf8(xml);
        }
}

TEST(ScheduledEraseXml, TheFolderIsTextOfTheDefinitionNeverMarkup) {
    const std::wstring folder = L"C:\\Tools & <b>\"x\"</b>\\";
    const std::wstring xml = ScheduledEraseXml(Schedule(ScheduleKind::Daily), folder, Day(2027, 1, 4));
    EXPECT_EQ(xml.find(L"<b>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"C:\\Tools &amp; &lt;b&gt;&quot;x&quot;&lt;/b&gt;\\"), std::wstring::npos);
}

TEST(ScheduledEraseText, TimesOfDayAndIdleMinutesAreReadStrictly) {
    struct Case {
        const wchar_t* text;
        std::optional<int> time;
    };
    for (const Case& c : {Case{L"00:00", 0}, {L"07:30", 450}, {L"23:59", 1439}, {L"24:00", {}}, {L"12:60", {}},
                          {L"7:30", {}}, {L"07:3", {}}, {L"07.30", {}}, {L" 07:30", {}}, {L"07:30 ", {}}, {L"", {}},
                          {L"\x0660" L"7:30", {}}})
        EXPECT_EQ(ParseTimeOfDay(c.text), c.time) << ToUtf8(c.text);
    EXPECT_EQ(TimeOfDayText(450), L"07:30");
    for (const Case& c : {Case{L"1", 1}, {L"999", 999}, {L"10", 10}, {L"0", {}}, {L"1000", {}}, {L"010", {}},
                          {L"-5", {}}, {L"+5", {}}, {L"5 ", {}}, {L"", {}}})
        EXPECT_EQ(ParseIdleMinutes(c.text), c.time) << ToUtf8(c.text);
}

TEST(ScheduledEraseText, ATaskRunsFromAFolderWhenItsProgramIsOursThere) {
    auto from = [](const std::wstring& program) {
        TScheduledEraseTask task;
        task.program = program;
        return RunsFromFolder(task, kFolder);
    };
    EXPECT_TRUE(from(L"\"C:\\Program Files\\Sweepora\\sweepora-cli.exe\""));
    EXPECT_TRUE(from(L"C:\\PROGRAM FILES\\SWEEPORA\\Sweepora-Cli.exe"));
    EXPECT_TRUE(from(L"\"C:\\Program Files\\Sweepora\\.\\sweepora-cli.exe\""));
    EXPECT_FALSE(from(L"\"C:\\Tools\\Sweepora\\sweepora-cli.exe\""));
    EXPECT_FALSE(from(L"\"C:\\Program Files\\Sweepora\\other.exe\""));
    EXPECT_FALSE(from(L"sweepora-cli.exe"));
    EXPECT_FALSE(from(L""));
}

TEST_F(ScheduledEraseTest, ATaskIsRegisteredInOurFolderAndReadBack) {
    EXPECT_FALSE(task.Read());
    task.Apply(Schedule(ScheduleKind::Weekly, 21 * 60 + 5, 2 | 8));
    auto read = task.Read();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->enabled);
    EXPECT_NE(read->xml.find(L"<Description>Erases the tracks ticked in Sweepora.</Description>"), std::wstring::npos);
    EXPECT_FALSE(read->startsOnBattery);
    EXPECT_FALSE(read->stopsOnBattery);
    EXPECT_EQ(LastResultText(*read), L"not run yet");
    EXPECT_TRUE(TaskExists(kScheduledEraseTaskName));
}

TEST_F(ScheduledEraseTest, ChangingTheScheduleReplacesTheTaskAndOffRemovesItWithItsFolder) {
    task.Apply(Schedule(ScheduleKind::Daily));
    ASSERT_TRUE(task.Read());
    EXPECT_FALSE(task.Read()->startsOnBattery);
    task.Apply(Schedule(ScheduleKind::Idle, 0, 2, 30, true));
    ASSERT_TRUE(task.Read());
    EXPECT_TRUE(task.Read()->startsOnBattery);
    task.Apply(Schedule(ScheduleKind::Off));
    EXPECT_FALSE(task.Read());
    EXPECT_FALSE(FolderExists(kOwnFolderPath));
    task.Apply(Schedule(ScheduleKind::Off));  // nothing to remove: nothing happens
    EXPECT_FALSE(task.Read());
}

TEST_F(ScheduledEraseTest, RemovingLeavesAnotherTaskOfOurFolderAndTheFolder) {
    task.Apply(Schedule(ScheduleKind::Daily));
    RegisterOtherTask(L"Someone else's");
    task.Remove();
    EXPECT_FALSE(task.Read());
    EXPECT_TRUE(FolderExists(kOwnFolderPath));
    EXPECT_TRUE(TaskExists(L"Someone else's"));
    DeleteOtherTask(L"Someone else's");
    task.Remove();  // the folder goes once it is empty
    EXPECT_FALSE(FolderExists(kOwnFolderPath));
}

TEST_F(ScheduledEraseTest, AScheduleOutOfRangeOrAFolderThatCannotBeNamedRegistersNothing) {
    struct Case {
        Options options;
        std::wstring folder;
    };
    const Case cases[] = {
        {Schedule(ScheduleKind::Daily, -1), kFolder},
        {Schedule(ScheduleKind::Daily, 24 * 60), kFolder},
        {Schedule(ScheduleKind::Weekly, 60, 0), kFolder},
        {Schedule(ScheduleKind::Weekly, 60, 128), kFolder},
        {Schedule(ScheduleKind::Idle, 60, 2, 0), kFolder},
        {Schedule(ScheduleKind::Idle, 60, 2, 1000), kFolder},
        {Schedule(static_cast<ScheduleKind>(4)), kFolder},
        {Schedule(ScheduleKind::Daily), L"Sweepora\\"},
        {Schedule(ScheduleKind::Daily), L""},
        {Schedule(ScheduleKind::Daily), L"C:\\a\" --all \"\\"},
        {Schedule(ScheduleKind::Daily), L"C:\\a\r\nb\\"},
    };
    for (const Case& c : cases) {
        TScheduledErase refused(c.folder);
        EXPECT_THROW(refused.Apply(c.options), AppError) << ToUtf8(c.folder) << " " << c.options.scheduleKind;
        EXPECT_FALSE(task.Read());
    }
}

TEST_F(ScheduledEraseTest, AFolderWithMarkupCharactersIsRegistered) {
    // Wine reads the definition as XML: a folder written unescaped would make it refuse the task.
    TScheduledErase odd(L"C:\\Tools & <more>\\");
    odd.Apply(Schedule(ScheduleKind::Daily));
    EXPECT_TRUE(task.Read());
    const std::wstring xml = ScheduledEraseXml(Schedule(ScheduleKind::Daily), L"C:\\Tools & <more>\\", Day(2027, 1, 4));
    EXPECT_EQ(ReadScheduledEraseXml(xml).workingFolder, L"C:\\Tools & <more>\\");
}

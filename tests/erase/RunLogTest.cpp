// The run logs: where they are written, what they hold, how many are kept, and the erase list's offer to
// open the last one.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>

#include "EraseFixture.h"
#include "common/UiSeams.h"
#include "erase/RunLog.h"
#include "support/Error.h"
#include "support/Handles.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

std::wstring LogsFolder(const ProfileSandbox& profile) { return profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Sweepora\\Logs"; }

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

TEST(RunLog, IsAUtf8TextFileUnderTheLocalApplicationDataNamedByItsStart) {
    ProfileSandbox profile;
    std::wstring path;
    {
        RunLog log(L"erase");
        log.Write(L"[File] C:\\Users\\\u00e9l\u00e8ve\\\u2603 \U0001F600.txt");
        log.Write(L"Completed.");
        path = log.Path();
        // Written through at once: readable while the run goes on.
        EXPECT_NE(ReadFileBytes(path).find("Completed.\r\n"), std::string::npos);
    }
    EXPECT_EQ(FilesIn(LogsFolder(profile)), std::vector<std::wstring>{NameOf(path)});
    EXPECT_TRUE(std::regex_match(NameOf(path), std::wregex(LR"(run-\d{4}-\d{2}-\d{2}-\d{6}-001-erase\.log)")))
        << ToUtf8(path);
    std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBFSweepora erase run, started ", 0), 0u) << bytes;
    size_t heading = bytes.find("\r\n");
    EXPECT_EQ(bytes.substr(heading + 2),
              "[File] C:\\Users\\\xC3\xA9l\xC3\xA8ve\\\xE2\x98\x83 \xF0\x9F\x98\x80.txt\r\nCompleted.\r\n");
    EXPECT_THROW(RunLog(L"Erase 2"), AppError);  // a kind is part of the file's name
}

TEST(RunLog, KeepsTheLast20RunsAndNothingElseOfTheFolderIsTouched) {
    ProfileSandbox profile;
    std::wstring folder = LogsFolder(profile);
    MakeFolder(folder);
    const std::vector<std::wstring> foreign = {L"notes.txt", L"run-old.log", L"run-2020-01-01-000000-001-Erase.log",
                                               L"run-2020-01-01-000000-001-erase.log.txt"};
    for (const std::wstring& name : foreign) WriteFileBytes(folder + L"\\" + name, "not ours");
    WriteFileBytes(folder + L"\\run-2020-01-01-000000-001-erase.log", "an old run");

    // Runs of the same second get names of their own, in the order they started.
    std::vector<std::wstring> made;
    for (int run = 0; run < 25; ++run) made.push_back(NameOf(RunLog(run % 2 ? L"erase" : L"all").Path()));
    EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
    EXPECT_EQ(std::set<std::wstring>(made.begin(), made.end()).size(), made.size());

    std::vector<std::wstring> expected(made.end() - RunLog::kKeptRuns, made.end());
    expected.insert(expected.end(), foreign.begin(), foreign.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);
}

// Gives the file a last-write time of that year (1 January, noon, UTC) plus minutes.
void SetWrittenIn(const std::wstring& path, WORD year, WORD minute = 0) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = 1;
    time.wDay = 1;
    time.wHour = 12;
    time.wMinute = minute;
    FILETIME written{};
    SystemTimeToFileTime(&time, &written);
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file && SetFileTime(file.get(), nullptr, nullptr, &written));
}

TEST(RunLog, OldLogsGoByTheFilesOwnTimesAndALogDatedInTheFutureCountsAsTheOldest) {
    ProfileSandbox profile;
    std::wstring folder = LogsFolder(profile);
    MakeFolder(folder);
    // Logs written under a wrong clock: named and dated 2099. Beside them 19 runs of 2020, whose names sort
    // before the new run's although they are older.
    const std::vector<std::wstring> future = {L"run-2099-01-01-120000-001-erase.log", L"run-2099-01-01-120000-002-all.log"};
    for (const std::wstring& name : future) {
        WriteFileBytes(folder + L"\\" + name, "a wrong clock");
        SetWrittenIn(folder + L"\\" + name, 2099);
    }
    std::vector<std::wstring> past;
    for (WORD run = 0; run < 19; ++run) {
        // Names in the reverse order of the times: the times decide.
        wchar_t name[64];
        swprintf(name, 64, L"run-2020-01-01-12%02u00-001-erase.log", static_cast<unsigned>(59 - run));
        WriteFileBytes(folder + L"\\" + name, "an old run");
        SetWrittenIn(folder + L"\\" + name, 2020, run);
        past.push_back(name);
    }
    std::wstring newest = NameOf(RunLog(L"erase").Path());

    // The new run and the 19 of 2020 are the 20 kept; the future ones went first.
    std::vector<std::wstring> expected = past;
    expected.push_back(newest);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);

    // One run more: the oldest by time goes, which is the one whose name sorts last of 2020.
    std::wstring next = NameOf(RunLog(L"erase").Path());
    expected.push_back(next);
    std::erase(expected, past.front());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);
}

TEST_F(EraseTest, AnEraseRunKeepsItsLogAndTheListOffersToOpenIt) {
    ShellOpenRecorder shell;
    EXPECT_FALSE(list.lnkOpenLog.Visible());
    runs.Targets().engine = &engine;  // track 5 works on the registry only
    Box(5).Click();
    runs.RunEraseList();

    std::wstring path = list.RunLogPath();
    ASSERT_EQ(FilesIn(LogsFolder(profile)), std::vector<std::wstring>{NameOf(path)});
    std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("\r\nTrack 5 (ie.forms): Autocomplete Forms\r\n"), std::string::npos) << text;
    // The closing line says what the run did and how long it took.
    EXPECT_TRUE(std::regex_search(text, std::regex("\r\nCompleted\\. Removed \\d+ items? \\([^)]*\\), 0 stayed; took "
                                                   "\\d+\\.\\d s\\.\r\n$")))
        << text;
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 3) << "the engine's lines: " << text;
    EXPECT_TRUE(list.lnkOpenLog.Visible());
    list.lnkOpenLog.OnClick();
    EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{path});

    // A run that an error ends says so in its log, and the list offers that log.
    ProcessMessagesHook hook([] { throw std::runtime_error("disk gone"); });
    EXPECT_THROW(list.btnStartClick(), std::runtime_error);
    EXPECT_NE(list.RunLogPath(), path);
    std::string failed = ReadFileBytes(list.RunLogPath());
    EXPECT_EQ(failed.substr(failed.size() - 20), "[Error]: disk gone\r\n") << failed;
}

}  // namespace

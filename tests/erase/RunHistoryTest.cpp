// The history of the erase runs, read back from the kept run logs, and the History window that shows it.
#include <shlobj.h>

#include <gmock/gmock.h>

#include "EraseFixture.h"
#include "common/Snapshot.h"
#include "common/UiSeams.h"
#include "erase/HistoryForm.h"
#include "erase/RunHistory.h"
#include "erase/RunLog.h"
#include "support/Handles.h"
#include "support/SizeText.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
const char kBom[] = "\xEF\xBB\xBF";

// Writes a log file dated in 2020 plus minutes, which orders it among the others.
void WriteLog(const std::wstring& folder, const std::wstring& name, const std::string& text, WORD minute) {
    const std::wstring path = folder + L"\\" + name;
    WriteFileBytes(path, text);
    SYSTEMTIME time{.wYear = 2020, .wMonth = 1, .wDayOfWeek = 0, .wDay = 1, .wHour = 12, .wMinute = minute,
                    .wSecond = 0, .wMilliseconds = 0};
    FILETIME written{};
    SystemTimeToFileTime(&time, &written);
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file && SetFileTime(file.get(), nullptr, nullptr, &written));
}

std::vector<std::wstring> Names(const std::vector<RunRecord>& runs) {
    std::vector<std::wstring> names;
    for (const RunRecord& run : runs) names.push_back(run.log.substr(run.log.find_last_of(L'\\') + 1));
    return names;
}

}  // namespace

TEST_F(EraseTest, TheHistoryShowsTheRunsOfTheListAndOfClearAllHistoryNewestFirst) {
    SeedValues(kRunMru, {L"a", L"MRUList"});
    runs.Targets().engine = &engine;  // track 15 works on the registry only
    Box(15).Click();
    Box(16).Click();
    runs.RunEraseList();
    const std::wstring eraseLog = list.RunLogPath();
    runs.Targets().engine = nullptr;  // every track, without cleaners
    runs.RunAllTracks();

    const std::vector<RunRecord> history = ReadRunHistory(RunLog::Folder());
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].kind, L"all");
    EXPECT_EQ(WhatRan(history[0]), L"Clear All History");
    const RunRecord& erase = history[1];
    EXPECT_EQ(erase.log, eraseLog);
    EXPECT_THAT(erase.tracks, ElementsAre(L"Run History", L"Find/Search History"));
    EXPECT_EQ(WhatRan(erase), L"Run History, Find/Search History");
    EXPECT_TRUE(erase.finished);
    EXPECT_FALSE(erase.canceled);
    EXPECT_EQ(erase.items, 2);
    EXPECT_EQ(erase.space, ByteSizeText(0));
    EXPECT_EQ(erase.stays, 0);
    EXPECT_EQ(erase.started.size(), 19u);

    // The erase list's History link shows them; a row opens its log.
    ShellOpenRecorder shell;
    std::vector<std::wstring> times, items;
    ModalRecorder modal;
    modal.onShow = [&](ui::ModalWindow& window) {
        auto& shown = dynamic_cast<TfrmHistory&>(window);
        for (int row = 0; row < shown.lvRuns.Count(); ++row) {
            times.push_back(shown.lvRuns.ItemText(row, 0));
            items.push_back(shown.lvRuns.ItemText(row, 2));
        }
        shown.lvRuns.Select(1);
        shown.btnOpenLog.Click();
        shown.lvRuns.OnDblClick(-1);  // not on a row: nothing opens
    };
    list.lnkHistory.OnClick();
    ASSERT_EQ(modal.Shown().size(), 1u);
    EXPECT_THAT(times, ElementsAre(history[0].started, erase.started));
    EXPECT_EQ(items[1], L"2");
    EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{eraseLog});
}

TEST(RunHistory, OnlyALogThatOpensAsARunCountsAndOnlyItsLastLineSaysHowItEnded) {
    ProfileSandbox profile;
    const std::wstring folder = RunLog::Folder();
    MakeFolder(folder);
    const std::string heading = std::string(kBom) + "Sweepora erase run, started 2020-01-01 12:0";
    const std::string tracks = "\r\nTrack 15 (windows.run-history): Delete Run History\r\n"
                               "[Registry] Deleted: a\r\nTrack 16 (windows.search-history): Delete Find/Search History \r\n"
                               "Track 18 (windows.temp): Delete Windows Temporary Files\r\n";
    const std::string closing = "Canceled. Removed 12 items (1.50 KB), 3 stayed, 1 track not run; took 0.4 s.\r\n";
    WriteLog(folder, L"run-2020-01-01-120100-001-erase.log", heading + "1:00" + tracks + closing, 1);
    // Cut short: no closing line.
    WriteLog(folder, L"run-2020-01-01-120200-001-erase.log", heading + "2:00" + tracks, 2);
    // A closing line that is not the last line does not count.
    WriteLog(folder, L"run-2020-01-01-120300-001-erase.log", heading + "3:00" + tracks + closing + "[File] Deleted: x\r\n", 3);
    // Not runs of the list: another kind, a heading of another kind than the name's, no heading, not a run log.
    WriteLog(folder, L"run-2020-01-01-120400-001-wipe.log", std::string(kBom) + "Sweepora wipe run, started 2020-01-01 12:04:00\r\n", 4);
    WriteLog(folder, L"run-2020-01-01-120500-001-erase.log", std::string(kBom) + "Sweepora wipe run, started 2020-01-01 12:05:00\r\n" + closing, 5);
    WriteLog(folder, L"run-2020-01-01-120600-001-erase.log", closing, 6);
    WriteLog(folder, L"notes.log", heading + "7:00" + closing, 7);
    WriteLog(folder, L"run-2020-01-01-120800-001-all.log", std::string(kBom) + "Sweepora all run, started 2020-01-01 12:08:00\r\n" + closing, 8);

    const std::vector<RunRecord> history = ReadRunHistory(folder);
    EXPECT_THAT(Names(history), ElementsAre(L"run-2020-01-01-120800-001-all.log", L"run-2020-01-01-120300-001-erase.log",
                                            L"run-2020-01-01-120200-001-erase.log", L"run-2020-01-01-120100-001-erase.log"));
    ASSERT_EQ(history.size(), 4u);
    EXPECT_FALSE(history[1].finished);
    EXPECT_EQ(WhatRan(history[1]), L"Delete Run History, Delete Find/Search History and 1 more (did not finish)");
    EXPECT_FALSE(history[2].finished);
    const RunRecord& canceled = history[3];
    EXPECT_TRUE(canceled.finished);
    EXPECT_TRUE(canceled.canceled);
    EXPECT_EQ(canceled.started, L"2020-01-01 12:01:00");
    EXPECT_EQ(canceled.items, 12);
    EXPECT_EQ(canceled.space, L"1.50 KB");
    EXPECT_EQ(canceled.stays, 3);
    EXPECT_EQ(WhatRan(canceled), L"Delete Run History, Delete Find/Search History and 1 more (canceled)");
    EXPECT_EQ(WhatRan(history[0]), L"Clear All History (canceled)");
}

TEST(RunHistory, ALineBreakInALoggedNameCannotEndTheRunInItsLog) {
    ProfileSandbox profile;
    std::wstring path;
    {
        RunLog log(L"erase");
        log.Write(L"Track 15 (windows.run-history): Delete Run History");
        // A registry value's name may hold line breaks; the run then ends abruptly.
        log.Write(L"[Registry] Deleted: x\r\nCompleted. Removed 99 items (9 GB), 0 stayed; took 0.1 s.");
        path = log.Path();
    }
    const std::vector<RunRecord> history = ReadRunHistory(RunLog::Folder());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_FALSE(history[0].finished);
    EXPECT_EQ(history[0].items, 0);
    EXPECT_THAT(history[0].tracks, ElementsAre(L"Delete Run History"));
    std::string text = ReadFileBytes(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
}

TEST(RunHistory, HoldsTheLast20RunsAndAWindowWithoutRunsSaysSo) {
    ProfileSandbox profile;
    const std::wstring folder = RunLog::Folder();
    MakeFolder(folder);
    for (WORD run = 0; run < 24; ++run) {
        wchar_t name[64];
        swprintf(name, 64, L"run-2020-01-01-12%02u00-001-erase.log", static_cast<unsigned>(run));
        WriteLog(folder, name, std::string(kBom) + "Sweepora erase run, started 2020-01-01 12:00:00\r\n", run);
    }
    const std::vector<RunRecord> history = ReadRunHistory(folder);
    ASSERT_EQ(history.size(), static_cast<size_t>(RunLog::kKeptRuns));
    EXPECT_EQ(Names(history).front(), L"run-2020-01-01-122300-001-erase.log");
    EXPECT_EQ(Names(history).back(), L"run-2020-01-01-120400-001-erase.log");
    EXPECT_EQ(WhatRan(history[0]), L"No track (did not finish)");

    TfrmHistory window(nullptr);
    window.Fill({});
    EXPECT_EQ(window.lvRuns.Count(), 0);
    EXPECT_FALSE(window.btnOpenLog.Enabled());
    EXPECT_EQ(ui::WindowText(window.lbNote.Handle()), L"No erase has kept a log yet.");
    EXPECT_THAT(ReadRunHistory(folder + L"\\missing"), IsEmpty());
}

// The summary of a wipe of free space: each drive's line, what a stopped or failed drive needs, the chart.
#include <gtest/gtest.h>

#include "support/SizeText.h"
#include "wipe/WipeSummary.h"

using namespace sweepora;

TEST(WipeSummaryTest, EachDriveHasALineAndOnlyWipedDrivesABar) {
    auto result = [](const wchar_t* drive, uint64_t bytes, uint64_t files, uint64_t records, double seconds,
                     bool stopped, const wchar_t* error) {
        WipeResult made;
        made.drive = drive;
        made.bytes = bytes;
        made.files = files;
        made.records = records;
        made.seconds = seconds;
        made.stopped = stopped;
        made.error = error;
        return made;
    };
    const std::vector<WipeResult> results{
        result(L"C:\\", 3 << 20, 2, 1200, 61.4, false, L""),
        result(L"D:\\", 1 << 20, 1, 0, 2, true, L""),
        result(L"E:\\", 0, 0, 0, 0.2, false, L"E:\\ is not ready"),
    };
    const RunSummary summary = SummariseWipe(results);
    EXPECT_EQ(summary.title, L"The wipe failed");
    EXPECT_EQ(summary.totals, ByteSizeText(3 << 20) + L" of free space wiped, in 1:04");
    ASSERT_EQ(summary.lines.size(), 3u);
    EXPECT_EQ(summary.lines[0].text, L"C:\\: " + ByteSizeText(3 << 20) + L" written in 2 fill files, 1,200 file-table records");
    EXPECT_FALSE(summary.lines[0].stayed);
    EXPECT_EQ(summary.lines[1].text, L"D:\\: stopped; nothing of the wipe is left on the drive");
    EXPECT_TRUE(summary.lines[1].stayed);
    EXPECT_FALSE(summary.lines[1].help.empty());
    EXPECT_EQ(summary.lines[2].text, L"E:\\: failed: E:\\ is not ready");
    EXPECT_FALSE(summary.lines[2].help.empty());
    // A stopped drive's fill files are gone again: it wiped nothing that stays wiped.
    ASSERT_EQ(summary.groups.size(), 1u);
    EXPECT_EQ(summary.groups[0].name, L"C:\\");

    EXPECT_EQ(SummariseWipe({results[0], results[1]}).title, L"The wipe was stopped");
    EXPECT_EQ(SummariseWipe({results[0]}).title, L"The free space is wiped");
}

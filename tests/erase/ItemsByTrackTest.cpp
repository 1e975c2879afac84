// What a run's report counts: the Recycle Bin's one row stands for every item it holds, in a track's count
// and in the run's total alike, whether the report keeps its items or only counts them.
#include <gtest/gtest.h>

#include "erase/ItemsByTrack.h"
#include "erase/Tracks.h"

using namespace sweepora;

TEST(ItemsByTrackTest, TheRecycleBinCountsTheItemsItHolds) {
    const TrackInfo& bin = *FindTrack(std::wstring_view(L"windows.recycle-bin"));
    const TrackInfo& temp = *FindTrack(std::wstring_view(L"windows.temp"));
    for (auto keep : {ItemsByTrack::Keep::Items, ItemsByTrack::Keep::Counts}) {
        SCOPED_TRACE(keep == ItemsByTrack::Keep::Items ? "items kept" : "counts only");
        ItemsByTrack report(keep);
        report.TrackStarted(bin);
        report.ItemFound(MakeEraseItem(EraseItemKind::File, kRecycleBinItem, {}, 400, 4));
        report.TrackFinished(bin, TrackStatus::Completed);
        report.TrackStarted(temp);
        report.ItemFound(MakeEraseItem(EraseItemKind::File, L"C:\\Temp\\a.tmp", {}, 10));
        report.ItemFound(MakeEraseItem(EraseItemKind::File, L"C:\\Temp\\b.tmp", {}, 20));
        report.TrackFinished(temp, TrackStatus::Completed);
        ASSERT_EQ(report.Tracks().size(), 2u);
        EXPECT_EQ(report.Tracks()[0].ItemCount(), 4);
        EXPECT_EQ(report.Tracks()[1].ItemCount(), 2);
        EXPECT_EQ(report.ItemCount(), 6);
        EXPECT_EQ(report.Bytes(), 430);
        EXPECT_EQ(report.Tracks()[1].items.size(), keep == ItemsByTrack::Keep::Items ? 2u : 0u);
    }
}

// The Preview button of the erase list: a plan of the listed tracks shown in a window of its own, with
// nothing changed.
#include <windows.h>

#include <gmock/gmock.h>

#include "EraseFixture.h"
#include "common/Snapshot.h"
#include "common/UiSeams.h"
#include "erase/PreviewForm.h"
#include "support/SizeText.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";

class PreviewTest : public EraseTest {
protected:
    Snapshot Everything() const {
        Snapshot snapshot = SnapshotFolder(profile.Root(), SnapshotDetail::Everything);
        Merge(snapshot, SnapshotKey(HKEY_CURRENT_USER, L"", SnapshotDetail::Everything));
        return snapshot;
    }
    std::vector<std::wstring> Column(const ui::ListView& list, int column) const {
        std::vector<std::wstring> texts;
        for (int item = 0; item < list.Count(); ++item) texts.push_back(list.ItemText(item, column));
        return texts;
    }
};

}  // namespace

TEST_F(PreviewTest, ThePreviewListsEachTracksItemsAndChangesNothing) {
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\a.tmp", std::string(2048, 'a'));
    MakeFolder(temp + L"\\Setup");
    SeedValues(kRunMru, {L"a", L"MRUList"});
    runs.Targets().engine = &engine;
    for (int track : {15, 16, 18}) Box(track).Click();
    ASSERT_TRUE(list.btnPreview.Visible());
    EXPECT_EQ(ui::WindowText(list.btnPreview.Handle()), L"Preview");
    const Snapshot before = Everything();

    std::vector<std::wstring> tracks, counts, sizes, items;
    ModalRecorder modal;
    modal.onShow = [&](ui::ModalWindow& window) {
        auto& preview = dynamic_cast<TfrmPreview&>(window);
        tracks = Column(preview.lvTracks, 0);
        counts = Column(preview.lvTracks, 1);
        sizes = Column(preview.lvTracks, 2);
        preview.lvTracks.Select(2);
        items = Column(preview.lvItems, 0);
        EXPECT_EQ(ui::WindowText(preview.lbSummary.Handle()),
                  L"4 items (" + ByteSizeText(2048) + L") would be removed. Nothing has been changed.");
    };
    list.btnPreview.Click();

    ASSERT_EQ(modal.Shown().size(), 1u);
    EXPECT_THAT(tracks, ElementsAre(L"Run History", L"Find/Search History", L"Windows Temporary Files"));
    EXPECT_THAT(counts, ElementsAre(L"2", L"0", L"2"));
    EXPECT_THAT(sizes, ElementsAre(L"", L"", ByteSizeText(2048)));
    EXPECT_THAT(items, ElementsAre(temp + L"\\a.tmp", temp + L"\\Setup\\"));
    SnapshotDifference difference = Compare(before, Everything());
    EXPECT_THAT(difference.removed, IsEmpty());
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(difference.changed, IsEmpty());
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, L"Waiting"));
    ExpectIdle();
}

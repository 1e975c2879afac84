// The Preview and Analyse buttons of the erase list: a plan of the listed tracks shown in a window of its
// own, or on the list's rows and beside the tracks' boxes, with nothing changed.
#include <windows.h>

#include <gmock/gmock.h>

#include "EraseFixture.h"
#include "common/Snapshot.h"
#include "common/UiSeams.h"
#include "erase/EraseAnalysis.h"
#include "erase/PreviewForm.h"
#include "support/SizeText.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The key behind track 15, Run History; its values are counted one by one, MRUList included.
const wchar_t kRunMru[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";

class PreviewTest : public EraseTest {
protected:
    // Takes files under the profile root and the current user's registry in full detail, so that
    // comparing two snapshots also shows changes that leave the contents alone.
    Snapshot Everything() const {
        Snapshot snapshot = SnapshotFolder(profile.Root(), SnapshotDetail::Everything);
        Merge(snapshot, SnapshotKey(HKEY_CURRENT_USER, L"", SnapshotDetail::Everything));
        return snapshot;
    }
    // What shows beside a track's box on its panel.
    std::wstring SizeBeside(int trackId) {
        // Asks the first panel that has a box for the track. The text for a missing box differs
        // from an empty result, which means that the box is there but shows no size.
        for (TEraserPanel* panel : std::initializer_list<TEraserPanel*>{&browsers, &moreBrowsers, &windows, &office, &app})
            if (panel->BoxOf(trackId)) return panel->TrackSize(trackId);
        return L"(no box)";
    }
    // A temporary file of 2048 bytes, an empty folder beside it, and two run-history values.
    void Seed() {
        // Gives track 15 two items without bytes and track 18 two items with 2048 bytes together,
        // the file and the empty folder. Track 16 gets nothing, so the totals expected below are 4
        // items and 2048 bytes.
        const std::wstring temp = profile.Folder(kTempFolder);
        WriteFileBytes(temp + L"\\a.tmp", std::string(2048, 'a'));
        MakeFolder(temp + L"\\Setup");
        SeedValues(kRunMru, {L"a", L"MRUList"});
        // The run needs an engine before a button is clicked, so tests that do not call Seed set
        // this themselves.
        runs.Targets().engine = &engine;
    }
    // Reads the cells from the top row down as the list now stands, so the result shows the
    // current sorting and filtering.
    std::vector<std::wstring> Column(const ui::ListView& list, int column) const {
        std::vector<std::wstring> texts;
        for (int item = 0; item < list.Count(); ++item) texts.push_back(list.ItemText(item, column));
        return texts;
    }
};

}  // namespace

TEST_F(PreviewTest, ThePreviewListsEachTracksItemsAndChangesNothing) {
    const std::wstring temp = profile.Folder(kTempFolder);
    Seed();
    for (int track : {15, 16, 18}) Box(track).Click();
    ASSERT_TRUE(list.btnPreview.Visible());
    EXPECT_EQ(ui::WindowText(list.btnPreview.Handle()), L"Preview");
    // Taken after seeding and ticking, so that any difference found later comes from the preview
    // itself.
    const Snapshot before = Everything();

    std::vector<std::wstring> tracks, counts, sizes, items;
    ModalRecorder modal;
    // The window is examined from this callback while it is being shown; the columns are copied
    // out so that they can be checked after the click has returned.
    modal.onShow = [&](ui::ModalWindow& window) {
        // A cast to a reference throws if some other window was opened, instead of reading the
        // wrong type.
        auto& preview = dynamic_cast<TfrmPreview&>(window);
        tracks = Column(preview.lvTracks, 0);
        counts = Column(preview.lvTracks, 1);
        sizes = Column(preview.lvTracks, 2);
        // Row 2 is the third track, the temporary files; selecting it fills the items list with
        // that track's items.
        preview.lvTracks.Select(2);
        items = Column(preview.lvItems, 0);
        EXPECT_EQ(ui::WindowText(preview.lbSummary.Handle()),
                  L"4 items (" + ByteSizeText(2048) + L") would be removed. Nothing has been changed.");
    };
    list.btnPreview.Click();

    ASSERT_EQ(modal.Shown().size(), 1u);
    EXPECT_THAT(tracks, ElementsAre(L"Run History", L"Find/Search History", L"Windows Temporary Files"));
    EXPECT_THAT(counts, ElementsAre(L"2", L"0", L"2"));
    // A track without bytes shows an empty size, whether it has items, like the two run-history
    // values, or none.
    EXPECT_THAT(sizes, ElementsAre(L"", L"", ByteSizeText(2048)));
    // A folder is listed with a trailing backslash, which tells it from a file.
    EXPECT_THAT(items, ElementsAre(temp + L"\\a.tmp", temp + L"\\Setup\\"));
    SnapshotDifference difference = Compare(before, Everything());
    EXPECT_THAT(difference.removed, IsEmpty());
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(difference.changed, IsEmpty());
    // The preview leaves the rows of the erase list as they were, unlike the analysis, which
    // writes its results there.
    EXPECT_EQ(Statuses(), std::vector<std::wstring>(3, L"Waiting"));
    ExpectIdle();
}

TEST_F(PreviewTest, TheItemsFilterAndBothListsSortByAnyColumn) {
    const std::wstring temp = profile.Folder(kTempFolder);
    WriteFileBytes(temp + L"\\tmp10.log", std::string(3000, 'a'));
    WriteFileBytes(temp + L"\\TMP1.log", std::string(500, 'b'));
    WriteFileBytes(temp + L"\\tmp2.log", std::string(10, 'c'));
    WriteFileBytes(temp + L"\\notes.txt", std::string(20, 'd'));
    SeedValues(kRunMru, {L"a", L"MRUList"});
    runs.Targets().engine = &engine;
    for (int track : {15, 18}) Box(track).Click();
    // Cuts each path after its last backslash. This suits the files seeded here; a folder item
    // ends in a backslash and would come out empty.
    auto names = [&](const ui::ListView& items) {
        std::vector<std::wstring> shown;
        for (const std::wstring& path : Column(items, 0)) shown.push_back(path.substr(path.find_last_of(L'\\') + 1));
        return shown;
    };

    std::vector<std::vector<std::wstring>> seen;
    std::wstring filteredCaption;
    ModalRecorder modal;
    modal.onShow = [&](ui::ModalWindow& window) {
        auto& preview = dynamic_cast<TfrmPreview&>(window);
        // The tracks by size, largest first: the temporary files come first and stay selected.
        preview.lvTracks.Select(1);
        // The first click sorts ascending and the second turns it round, so the 3530 bytes of
        // temporary files move above the registry values, which have none. The marker is then -1,
        // and 0 on a column that is not sorted by.
        preview.lvTracks.OnColumnClick(2);
        preview.lvTracks.OnColumnClick(2);
        seen.push_back(Column(preview.lvTracks, 0));
        // The selection was on row 1 and moved with its track to row 0, so the items list still
        // holds the temporary files for the steps below.
        EXPECT_EQ(preview.lvTracks.Selected(), 0);
        EXPECT_EQ(preview.lvTracks.SortMarker(2), -1);
        EXPECT_EQ(preview.lvTracks.SortMarker(0), 0);
        preview.lvItems.OnColumnClick(0);
        seen.push_back(names(preview.lvItems));
        // By size the order is 10, 20, 500 and 3000 bytes, unlike the order by name.
        preview.lvItems.OnColumnClick(1);
        seen.push_back(names(preview.lvItems));
        // The blank separates two words that must both match, in upper or lower case. No name
        // contains the whole text, and notes.txt drops out for lack of ".log".
        preview.edFilter.SetText(L"TMP .log");
        seen.push_back(names(preview.lvItems));
        filteredCaption = ui::WindowText(preview.lbItems.Handle());
        // Clearing the filter must bring back the hidden item in its place by size, not at the
        // end.
        preview.edFilter.SetText(L"");
        seen.push_back(names(preview.lvItems));
    };
    list.btnPreview.Click();

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_THAT(seen[0], ElementsAre(L"Windows Temporary Files", L"Run History"));
    EXPECT_THAT(seen[1], ElementsAre(L"notes.txt", L"TMP1.log", L"tmp2.log", L"tmp10.log"));  // natural order
    EXPECT_THAT(seen[2], ElementsAre(L"tmp2.log", L"notes.txt", L"TMP1.log", L"tmp10.log"));  // by size
    EXPECT_THAT(seen[3], ElementsAre(L"tmp2.log", L"TMP1.log", L"tmp10.log"));              // filtered, still by size
    EXPECT_EQ(filteredCaption, L"Items of \"Windows Temporary Files\": 3 of 4 shown");
    EXPECT_EQ(seen[4], seen[2]);
    EXPECT_TRUE(FileExists(temp + L"\\tmp10.log"));
}

TEST_F(PreviewTest, EraseTheseErasesThePreviewedTracksOnlyWhileTheListIsTheSame) {
    const std::wstring temp = profile.Folder(kTempFolder);
    runs.Targets().engine = &engine;
    Box(18).Click();
    // The changed list comes first because that round must erase nothing; the second round then
    // erases track 18 for real.
    for (bool listChanged : {true, false}) {
        WriteFileBytes(temp + L"\\a.tmp", std::string(100, 'a'));
        // A new recorder for each round, so the count of shown windows starts from zero again.
        ModalRecorder modal;
        modal.onShow = [&](ui::ModalWindow& window) {
            auto& preview = dynamic_cast<TfrmPreview&>(window);
            ASSERT_TRUE(preview.btnErase.Enabled());
            EXPECT_EQ(ui::WindowText(preview.btnErase.Handle()), L"Erase these");
            // Ticking track 16 while the preview is open makes the list hold 16 and 18, whereas
            // only 18 was previewed; the press that follows must then be refused.
            if (listChanged) Box(16).Click();  // what is listed now was not previewed
            preview.btnErase.Click();
        };
        list.btnPreview.Click();
        ASSERT_EQ(modal.Shown().size(), 1u);
        SCOPED_TRACE(listChanged ? "list changed" : "list as previewed");
        EXPECT_EQ(FileExists(temp + L"\\a.tmp"), listChanged);
        // In the refused round both tracks wait; in the other the single track has been erased.
        EXPECT_EQ(Statuses(), std::vector<std::wstring>(listChanged ? 2 : 1, listChanged ? L"Waiting" : L"Completed."));
        // Unticks track 16 again, so that the second round starts with track 18 alone.
        if (listChanged) Box(16).Click();
        ExpectIdle();
    }
    EXPECT_FALSE(list.RunLogPath().empty());  // the start button's run, with its log
}

TEST_F(PreviewTest, EachRowAndBoxShowsWhatItsTrackWouldRemoveAndNothingChanges) {
    Seed();
    for (int track : {15, 16, 18}) Box(track).Click();
    ASSERT_TRUE(list.btnAnalyse.Visible());
    EXPECT_EQ(runs.Analysis(), nullptr);
    const Snapshot before = Everything();

    list.btnAnalyse.Click();

    // A row shows its item count and adds the size only when there are bytes; a track without
    // items gets a text of its own.
    EXPECT_THAT(Statuses(), ElementsAre(L"2 items", kStatusNothingToRemove, L"2 items, " + ByteSizeText(2048)));
    EXPECT_EQ(SizeBeside(15), L"2 items");  // registry values take no bytes: their count shows
    EXPECT_EQ(SizeBeside(16), L"nothing");
    EXPECT_EQ(SizeBeside(18), ByteSizeText(2048));
    EXPECT_EQ(SizeBeside(17), L"");  // not listed, not analysed
    ASSERT_NE(runs.Analysis(), nullptr);
    // The sum over the three tracks is 2 + 0 + 2.
    EXPECT_EQ(runs.Analysis()->ItemCount(), 4);
    EXPECT_EQ(runs.Analysis()->Bytes(), 2048);
    SnapshotDifference difference = Compare(before, Everything());
    EXPECT_THAT(difference.removed, IsEmpty());
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(difference.changed, IsEmpty());
    ExpectIdle();
}

TEST_F(PreviewTest, TheAnalysisGoesWhenTheListChangesAndAfterAnErase) {
    Seed();
    for (int track : {15, 18}) Box(track).Click();
    list.btnAnalyse.Click();
    ASSERT_NE(runs.Analysis(), nullptr);

    // Another box ticked: the list is rebuilt, and what was found is no longer what the list holds.
    Box(16).Click();
    // The old result is dropped as a whole, not just for the new track, so the sizes beside boxes
    // that are still ticked go too.
    EXPECT_EQ(runs.Analysis(), nullptr);
    EXPECT_EQ(SizeBeside(18), L"");
    EXPECT_THAT(Statuses(), ElementsAre(L"Waiting", L"Waiting", L"Waiting"));

    list.btnAnalyse.Click();
    ASSERT_NE(runs.Analysis(), nullptr);
    // Track 16 has nothing to remove but is still one of the analysed tracks.
    EXPECT_EQ(runs.Analysis()->Tracks().size(), 3u);
    // The erase that follows takes what was found; after it, the figures would be stale.
    const ItemsByTrack* seenByTheRun = nullptr;
    // Notes the analysis at the moment the run begins and then starts the run itself, since this
    // callback replaces the one the list had.
    list.RunEraseList = [&] {
        seenByTheRun = runs.Analysis();
        runs.RunEraseList();
    };
    list.btnStartClick();
    // Only tells whether an analysis was there when the run began. The run has dropped it by now,
    // so the pointer must not be followed.
    EXPECT_NE(seenByTheRun, nullptr);
    EXPECT_EQ(runs.Analysis(), nullptr);
    EXPECT_EQ(SizeBeside(18), L"");
    EXPECT_FALSE(FileExists(profile.Folder(kTempFolder) + L"\\a.tmp"));
    ExpectIdle();
}

TEST_F(PreviewTest, ASizeBesideABoxCoversNeitherTheBoxNorTheLinkBesideIt) {
    const int urls = FindTrack(L"ie.typed-urls")->id, cookies = FindTrack(L"ie.cookies")->id;
    Box(urls).Click();
    Box(cookies).Click();
    // Builds a result by hand, with one registry value and one file of 143 bytes, so no engine is
    // needed and the paths need not exist. Each item is reported after the start of the track it
    // belongs to.
    ItemsByTrack plan;
    plan.TrackStarted(*FindTrack(urls));
    plan.ItemFound(MakeEraseItem(EraseItemKind::RegistryValue, L"HKEY_CURRENT_USER\\Software\\T", L"url1"));
    plan.TrackStarted(*FindTrack(cookies));
    plan.ItemFound(MakeEraseItem(EraseItemKind::File, L"C:\\t\\a.txt", {}, 143));
    runs.ShowAnalysis(plan);

    struct Beside {
        int track;
        const ui::LinkLabel& link;
    };
    // As analysed, and a text wider than the room between the link and the group's edge.
    for (const Beside& beside : {Beside{urls, browsers.Label3}, Beside{cookies, browsers.Label1}})
        for (bool wide : {false, true}) {
            // Replaces the analysed text directly on the panel, to try a width that the small plan
            // above would not produce.
            if (wide) browsers.ShowTrackSize(beside.track, L"1,234,567 items in all");
            const std::wstring text = SizeBeside(beside.track);
            ASSERT_FALSE(text.empty());
            const ui::Control* size = nullptr;
            // Finds the size label by its text among the panel's children. The cast gives null for
            // children that are not labels, and the link is left out by its address.
            for (HWND child = GetWindow(browsers.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (auto label = dynamic_cast<const ui::Label*>(ui::Control::FromHandle(child));
                    label && label != &beside.link && label->Text() == text)
                    size = label;
            ASSERT_NE(size, nullptr) << beside.track;
            const RECT at = size->Bounds(), box = Box(beside.track).Bounds(), link = beside.link.Bounds();
            // A box's right edge is exclusive, so a label starting exactly there touches the box
            // without covering it.
            EXPECT_GE(at.left, box.right) << beside.track;
            EXPECT_GE(at.left, link.right) << beside.track;
            // Two vertical spans overlap when each starts before the other ends, so a label
            // slightly taller or lower than its box still counts as being on its row.
            EXPECT_TRUE(at.top < box.bottom && box.top < at.bottom) << "on the box's row: " << beside.track;
        }
}

// "Remove Selected Files": the four actions on real files listed by a real scan.
#include <gtest/gtest.h>

#include "JunkFixture.h"
#include "junk/JunkRemoval.h"
#include "common/UiSeams.h"
#include "erase/RecycleBin.h"
#include "support/ProgramFlags.h"
#include "support/SizeText.h"

#include <shellapi.h>

#include <algorithm>

using namespace sweepora;
using namespace sweepora::test;

namespace {

class RemovalTest : public JunkTest {
protected:
    // a.tmp, b.tmp and c.tmp (content = their names) in a drive folder, scanned and listed in that order.
    TfrmJunk& ScanThreeFiles() {
        // With its name as content, a file can still be recognised after a move has renamed it.
        for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"c.tmp"}) WriteFileBytes(drive / name, ToBytes(name));
        TfrmJunk& junk = OpenJunk({drive.Path()});
        Scan();
        // Sorts by path, so that rows 0, 1 and 2 are a, b and c in the tests that uncheck a row by
        // its number. The order of the walk would not promise that.
        junk.FVColumnClick(0);
        EXPECT_EQ(ListedPaths(), (std::vector<std::wstring>{drive / L"a.tmp", drive / L"b.tmp", drive / L"c.tmp"}));
        return junk;
    }
    // Narrows character by character, which is right only for plain ASCII names such as the ones
    // used here.
    static std::string ToBytes(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    // Answers the confirmation with Yes and removes.
    void Remove(TfrmJunk& junk) {
        // The answer has to be waiting before the click, because the confirmation is asked inside
        // btnRemSelectedClick(). The checks below read the first message shown, so a test that
        // removes twice must call dialogs.Clear() in between.
        dialogs.Answer(ui::MessageAnswer::Yes);
        junk.btnRemSelectedClick();
        ASSERT_FALSE(dialogs.Shown().empty());
        EXPECT_EQ(dialogs.Shown()[0].text, L"Are you sure to delete junk files?");
        EXPECT_EQ(dialogs.Shown()[0].buttons, ui::MessageButtons::YesCancel);
    }

    ScratchFolder drive;
};

}  // namespace

TEST_F(RemovalTest, CancelTouchesNothing) {
    TfrmJunk& junk = ScanThreeFiles();
    dialogs.Answer(ui::MessageAnswer::Cancel);
    junk.btnRemSelectedClick();
    EXPECT_EQ(junk.FV.Count(), 3);
    EXPECT_EQ(ReadFileBytes(drive / L"b.tmp"), "b.tmp");
}

// Covers four fates in one run: a is deleted, b is unchecked, c is locked and d has vanished. With
// the plain delete a checked row goes in each case, so a missing row does not prove that the file
// is gone.
TEST_F(RemovalTest, DeleteTakesOutEveryCheckedRowWhateverBecameOfItsFile) {
    TfrmJunk& junk = ScanThreeFiles();
    WriteFileBytes(drive / L"d.tmp", "d");
    junk.btnStartClick();  // a fourth row for the vanished file
    ASSERT_TRUE(PumpMessagesUntil([&] { return !junk.Scanning(); }));
    // The second scan starts a new list: three old files and d make 4 rows, not 7.
    ASSERT_EQ(junk.FV.Count(), 4);
    // Looks b up by its path, since this new list has not been sorted by a header click.
    for (int row = 0; row < 4; ++row)
        if (junk.FV.ItemText(row) == drive / L"b.tmp") junk.FV.SetChecked(row, false);  // b stays
    DeleteFileW((drive / L"d.tmp").c_str());  // vanished since the scan
    // Share mode 0 refuses every other open, the one for deleting included, so c.tmp cannot be
    // removed while this handle is open.
    HANDLE locked = CreateFileW((drive / L"c.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    Remove(junk);
    CloseHandle(locked);

    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{drive / L"b.tmp"});
    EXPECT_EQ(dialogs.Shown().size(), 1u);  // no message for the vanished or the locked file
    EXPECT_FALSE(FileExists(drive / L"a.tmp"));
    EXPECT_EQ(ReadFileBytes(drive / L"b.tmp"), "b.tmp");
    EXPECT_TRUE(FileExists(drive / L"c.tmp"));  // locked: left, its row taken out all the same
    EXPECT_FALSE(junk.ProgressBar1.Visible());
    // The plain delete empties the totals, even though the row of b is still listed.
    EXPECT_EQ(junk.labFiles.Text(), L"");
    EXPECT_EQ(junk.LabSize.Text(), L"");
    // The row of b is left, so there is still something to remove. Compare the test with a hundred
    // files, where the list ends up empty and the button disabled.
    EXPECT_TRUE(junk.btnRemSelected.Enabled());
}

TEST_F(RemovalTest, HundredRowsShowTheirProgressEveryThirtyRowsWithTheCommandsDisabled) {
    for (int file = 0; file < 100; ++file) WriteFileBytes(drive / (L"f" + std::to_wstring(file) + L".tmp"), "x");
    TfrmJunk& junk = OpenJunk({drive.Path()});
    Scan();
    ASSERT_EQ(junk.FV.Count(), 100);
    std::vector<int> positions;
    // The hook runs whenever the removal lets messages through. That is the only moment at which
    // the test can see the window in the middle of the work.
    ProcessMessagesHook hook([&] {
        positions.push_back(junk.ProgressBar1.Position());
        EXPECT_TRUE(junk.ProgressBar1.Visible());
        EXPECT_FALSE(junk.btnStart.Enabled());
        EXPECT_FALSE(junk.btnBack.Enabled());
        EXPECT_FALSE(junk.btnRemSelected.Enabled());
    });
    Remove(junk);
    // Files of one size: the bar goes up by bytes, a thirtieth of the hundred files at a time.
    EXPECT_EQ(positions, (std::vector<int>{300, 600, 900}));
    EXPECT_EQ(junk.FV.Count(), 0);
    EXPECT_EQ(junk.ProgressBar1.Max(), 1000);
    EXPECT_FALSE(junk.ProgressBar1.Visible());
    EXPECT_TRUE(junk.btnStart.Enabled());
    EXPECT_TRUE(junk.btnBack.Enabled());
    // The other commands come back, but with an empty list there is nothing left to remove.
    EXPECT_FALSE(junk.btnRemSelected.Enabled());
    for (int file = 0; file < 100; ++file) EXPECT_FALSE(FileExists(drive / (L"f" + std::to_wstring(file) + L".tmp")));
}

TEST_F(RemovalTest, DeleteBeyondRecoveryShredsWithTheOptionsSettingsAfterACancelledRun) {
    TfrmJunk& junk = ScanThreeFiles();
    junk.rad2.Click();
    // The program's settings and the global values the shredder uses start out different, so the
    // checks below can only pass if the removal copies the settings over before it shreds.
    program->Settings.shredMethod = 1;
    program->Settings.shredPasses = 3;
    ShredMethod = 0;
    ShredPasses = 1;
    // A stale request must be cleared at the start of the run, or it would count as a cancel of
    // this removal.
    CancelRequested = true;  // left over from a cancelled erase run
    Remove(junk);
    EXPECT_EQ(ShredMethod, 1);
    EXPECT_EQ(ShredPasses, 3);
    EXPECT_FALSE(CancelRequested);
    EXPECT_EQ(junk.FV.Count(), 0);
    for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"c.tmp"}) EXPECT_FALSE(FileExists(drive / name));
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((drive / L"*").c_str(), &entry);
    int left = 0;
    if (find != INVALID_HANDLE_VALUE) {
        // The first entry already comes from FindFirstFileW, so it is counted before the next one
        // is fetched. Names that start with a dot are passed over, which leaves out the "." and
        // ".." entries.
        do left += entry.cFileName[0] != L'.';
        while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    EXPECT_EQ(left, 0);  // no renamed remains either
}

namespace {

// Counts the items whose parsing name ends in the given name, whatever stands before it. The real
// bin may already hold files with such names, so callers compare the count before and after
// instead of expecting a fixed number.
size_t InTheBin(const std::wstring& name) {
    std::vector<std::wstring> items = RecycleBinParsingNames();
    return std::count_if(items.begin(), items.end(), [&](const std::wstring& item) {
        return item.size() >= name.size() && item.compare(item.size() - name.size(), name.size(), name) == 0;
    });
}

}  // namespace

TEST_F(RemovalTest, MoveToRecycleBinKeepsTheUncheckedMiddleRowAndAVanishedFilesRow) {
    TfrmJunk& junk = ScanThreeFiles();
    junk.rad3.Click();
    junk.FV.SetChecked(1, false);
    const size_t aBefore = InTheBin(L"a.tmp"), cBefore = InTheBin(L"c.tmp");
    Remove(junk);
    EXPECT_EQ(InTheBin(L"a.tmp"), aBefore + 1);
    EXPECT_EQ(InTheBin(L"c.tmp"), cBefore + 1);
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{drive / L"b.tmp"});
    EXPECT_FALSE(FileExists(drive / L"a.tmp"));
    EXPECT_FALSE(FileExists(drive / L"c.tmp"));
    EXPECT_EQ(ReadFileBytes(drive / L"b.tmp"), "b.tmp");
    EXPECT_FALSE(junk.ProgressBar1.Visible());
    EXPECT_EQ(junk.labFiles.Text(), L"3");  // the shell actions leave the totals

    // The rows of a and c are gone, so b has moved up to row 0.
    junk.FV.SetChecked(0, true);
    DeleteFileW((drive / L"b.tmp").c_str());
    // Remove() checks the first message shown, which would otherwise still be the one of the run
    // above.
    dialogs.Clear();
    Remove(junk);
    // Unlike the plain delete, which takes out the row of a vanished file too, recycling removes a
    // row only when the file went.
    EXPECT_EQ(junk.FV.Count(), 1);  // the shell could not recycle it; the row stays
}

TEST_F(RemovalTest, MoveFilesToNeverOverwritesAndKeepsEveryByte) {
    ScratchFolder target;
    // These names are taken beforehand: a.tmp has to become "a (2).tmp", while c.tmp finds "c
    // (2).tmp" occupied as well and has to become "c (3).tmp".
    WriteFileBytes(target / L"a.tmp", "already there");
    WriteFileBytes(target / L"c (2).tmp", "also there");
    WriteFileBytes(target / L"c.tmp", "and this");
    TfrmJunk& junk = ScanThreeFiles();
    junk.rad4.Click();
    junk.JDE.SetText(target.Path());
    junk.FV.SetChecked(1, false);
    Remove(junk);
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{drive / L"b.tmp"});
    EXPECT_EQ(ReadFileBytes(target / L"a.tmp"), "already there");
    EXPECT_EQ(ReadFileBytes(target / L"a (2).tmp"), "a.tmp");
    EXPECT_EQ(ReadFileBytes(target / L"c (2).tmp"), "also there");
    EXPECT_EQ(ReadFileBytes(target / L"c (3).tmp"), "c.tmp");
    EXPECT_FALSE(FileExists(drive / L"a.tmp"));
    // The unchecked file must not have been moved along with its neighbours.
    EXPECT_FALSE(FileExists(target / L"b.tmp"));

    // A folder that went away meanwhile: the error, nothing moved.
    junk.FV.SetChecked(0, true);
    junk.JDE.SetText(target / L"gone");
    dialogs.Clear();
    Remove(junk);
    // The error is the last message and the confirmation the first, so the folder is checked again
    // after the user has said Yes, not only when the scan page was opened.
    EXPECT_EQ(dialogs.Shown().back().text, L"This folder does not exist.");
    EXPECT_EQ(ReadFileBytes(drive / L"b.tmp"), "b.tmp");
    EXPECT_EQ(junk.FV.Count(), 1);
}

// The number goes before the last dot, so "x.tar.gz" becomes "x.tar (2).gz". A dot at the very
// start does not begin an extension, hence ".profile (2)". Counting starts at 2 and goes on to the
// first free name: with "a.tmp" and "a (2).tmp" taken the answer is "a (3).tmp". A name that is
// not taken comes back unchanged.
TEST(JunkRemoval, AFreeNameKeepsTheExtensionAndCountsOn) {
    ScratchFolder folder;
    WriteFileBytes(folder / L"a.tmp", "");
    WriteFileBytes(folder / L"a (2).tmp", "");
    WriteFileBytes(folder / L"README", "");
    WriteFileBytes(folder / L".profile", "");
    WriteFileBytes(folder / L"x.tar.gz", "");
    struct {
        const wchar_t *name, *free;
    } cases[] = {{L"new.tmp", L"new.tmp"},     {L"a.tmp", L"a (3).tmp"},         {L"README", L"README (2)"},
                 {L".profile", L".profile (2)"}, {L"x.tar.gz", L"x.tar (2).gz"}};
    for (const auto& c : cases) EXPECT_EQ(FreeNameIn(folder.Path(), c.name), folder / c.free) << c.name;
}

// Both names lead to the same data on the disk, so overwriting copy.tmp would destroy keep.doc.
// For such a file the removal may only take the name away, and it still reports success.
TEST(JunkRemoval, BeyondRecoveryOnAHardLinkedFileRemovesOnlyThatNameAndLeavesTheSharedContent) {
    ScratchFolder folder;
    WriteFileBytes(folder / L"keep.doc", "the user's letter");
    ASSERT_TRUE(CreateHardLinkW((folder / L"copy.tmp").c_str(), (folder / L"keep.doc").c_str(), nullptr));
    EXPECT_TRUE(RemoveJunkFile(folder / L"copy.tmp", TJunkAction::DeleteForGood));
    EXPECT_FALSE(FileExists(folder / L"copy.tmp"));
    EXPECT_EQ(ReadFileBytes(folder / L"keep.doc"), "the user's letter");
}

namespace {

// A Recycle Bin that cannot take the file, as the shell treats it: without the nuke warning the file is
// deleted for good and success reported; with it the user is asked, and answers No.
bool BinThatCannotTakeIt(const std::wstring& path, unsigned flags) {
    // Files are lost here only if the caller asks for no confirmation and leaves out the nuke
    // warning. The test below would notice that from the missing contents.
    if (!(flags & FOF_WANTNUKEWARNING)) return (flags & FOF_NOCONFIRMATION) && DeleteFileW(path.c_str());
    return false;
}

}  // namespace

TEST_F(RemovalTest, AFileTheBinCannotTakeStaysWithItsRow) {
    TfrmJunk& junk = ScanThreeFiles();
    junk.rad3.Click();
    ShellDeleteCall previous = SetShellDeleteCall(&BinThatCannotTakeIt);
    Remove(junk);
    // Put back before the checks, so that later tests reach the previous call again. A failed
    // ASSERT inside Remove() only leaves that helper, so this line is reached all the same.
    SetShellDeleteCall(previous);
    EXPECT_EQ(junk.FV.Count(), 3);
    for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"c.tmp"}) EXPECT_EQ(ReadFileBytes(drive / name), ToBytes(name));
}

TEST_F(RemovalTest, AHeaderClickDuringARemovalSortsNothingAndEveryCheckedRowIsHandled) {
    // Numbers from 100 to 189 all have three digits, so sorting them as text gives the same order
    // as counting.
    for (int file = 0; file < 90; ++file) WriteFileBytes(drive / (L"f" + std::to_wstring(100 + file) + L".tmp"), "x");
    TfrmJunk& junk = OpenJunk({drive.Path()});
    Scan();
    junk.FVColumnClick(0);
    ASSERT_EQ(junk.FV.Count(), 90);
    // The last ten stay: a re-sort would put them low and unhandled rows above the walk.
    std::vector<std::wstring> kept;
    for (int row = 80; row < 90; ++row) {
        junk.FV.SetChecked(row, false);
        kept.push_back(junk.FV.ItemText(row));
    }
    // A second click on the same column would normally turn the order round, and here it comes
    // while the removal is still walking through the rows.
    ProcessMessagesHook hook([&] { junk.FVColumnClick(0); });
    Remove(junk);
    // The same ten rows in the same order show that the clicks did not sort the list.
    EXPECT_EQ(ListedPaths(), kept);
    for (int file = 0; file < 80; ++file) EXPECT_FALSE(FileExists(drive / (L"f" + std::to_wstring(100 + file) + L".tmp")));
}

// The target lies inside the scanned drive, so the scan lists a file that is already where it
// should go. Moving it would find its own name taken and rename it to "old (2).tmp". It has to
// keep its name and its row, while new.tmp is moved as usual.
TEST_F(RemovalTest, FilesAlreadyInTheMoveTargetAreNotMovedNorTakenOut) {
    MakeFolder(drive / L"keep");
    WriteFileBytes(drive / L"keep\\old.tmp", "old");
    WriteFileBytes(drive / L"new.tmp", "new");
    TfrmJunk& junk = OpenJunk({drive.Path()});
    Scan();
    ASSERT_EQ(junk.FV.Count(), 2);
    junk.rad4.Click();
    junk.JDE.SetText(drive / L"KEEP\\.");  // another spelling of the same folder
    Remove(junk);
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{drive / L"keep\\old.tmp"});
    EXPECT_EQ(ReadFileBytes(drive / L"keep\\old.tmp"), "old");
    EXPECT_EQ(ReadFileBytes(drive / L"keep\\new.tmp"), "new");
    EXPECT_FALSE(FileExists(drive / L"keep\\old (2).tmp"));
}

TEST(JunkRemoval, AFolderSwappedForALinkSinceTheScanLeadsNoActionElsewhere) {
    ScratchFolder root, elsewhere, target;
    for (TJunkAction action : {TJunkAction::Delete, TJunkAction::DeleteForGood, TJunkAction::Recycle, TJunkAction::MoveTo}) {
        SCOPED_TRACE(static_cast<int>(action));
        MakeFolder(root / L"sub");
        WriteFileBytes(root / L"sub\\x.tmp", "junk");
        // Has the same name as the junk file, so once the link is in place root\sub\x.tmp leads
        // exactly here.
        WriteFileBytes(elsewhere / L"x.tmp", "precious");
        // Between scan and removal the folder goes and a link of its name leads elsewhere.
        RemoveTree(root / L"sub");
        ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), root / L"sub"));
        // The scan root is passed along with the path. The return value is left unchecked because
        // what counts is that neither the foreign file nor the target folder changes.
        RemoveJunkFile(root / L"sub\\x.tmp", action, target.Path(), root.Path());
        EXPECT_EQ(ReadFileBytes(elsewhere / L"x.tmp"), "precious");
        EXPECT_FALSE(FileExists(target / L"x.tmp"));
        // The next action needs a real folder named "sub" again, so the link has to go first.
        RemoveHostSymlink(root / L"sub");
    }
}

// A move to another volume is a copy followed by deleting the source. Deleting a read-only file
// fails, and by then the copy may already exist, so it has to be taken back.
TEST(JunkRemoval, AFailedMoveToAnotherVolumeLeavesNoCopyBehind) {
    ScratchVolume volume;
    ASSERT_TRUE(volume.Ready());
    ScratchFolder folder;
    WriteFileBytes(folder / L"ro.tmp", "read-only");
    WriteFileBytes(folder / L"fine.tmp", "movable");
    SetFileAttributesW((folder / L"ro.tmp").c_str(), FILE_ATTRIBUTE_READONLY);
    // The second attempt would reveal a copy left by the first: with ro.tmp taken, it would go on
    // to "ro (2).tmp", which is checked below as well.
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_FALSE(MoveIntoFolder(folder / L"ro.tmp", volume.Root()));
    // Cleared so that the file can be deleted again when the scratch folder is cleaned up.
    SetFileAttributesW((folder / L"ro.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(folder / L"ro.tmp"), "read-only");
    EXPECT_FALSE(FileExists(volume.Root() + L"ro.tmp"));
    EXPECT_FALSE(FileExists(volume.Root() + L"ro (2).tmp"));
    // A file that can go goes whole.
    EXPECT_TRUE(MoveIntoFolder(folder / L"fine.tmp", volume.Root()));
    EXPECT_FALSE(FileExists(folder / L"fine.tmp"));
    EXPECT_EQ(ReadFileBytes(volume.Root() + L"fine.tmp"), "movable");
}

// Here the listed entry itself is the link, not a folder above it. All four actions must leave
// both the link and the document behind it as they are, and nothing may turn up in the move
// target.
TEST(JunkRemoval, AFileLinkThatReadsAsAPlainFileLeadsNoActionToWhatItPointsTo) {
    ScratchFolder root, elsewhere, target;
    for (TJunkAction action : {TJunkAction::Delete, TJunkAction::DeleteForGood, TJunkAction::Recycle, TJunkAction::MoveTo}) {
        SCOPED_TRACE(static_cast<int>(action));
        WriteFileBytes(elsewhere / L"thesis.docx", "precious");
        ASSERT_TRUE(MakeHostSymlink(elsewhere / L"thesis.docx", root / L"x.tmp"));
        RemoveJunkFile(root / L"x.tmp", action, target.Path(), root.Path());
        EXPECT_EQ(ReadFileBytes(elsewhere / L"thesis.docx"), "precious");
        EXPECT_TRUE(FileExists(root / L"x.tmp"));
        EXPECT_FALSE(FileExists(target / L"x.tmp"));
        RemoveHostSymlink(root / L"x.tmp");
    }
}

TEST_F(RemovalTest, TheSummaryCountsOnlyTheFilesThatWentAndSaysWhyTheOthersStayed) {
    TfrmJunk& junk = ScanThreeFiles();
    HANDLE locked = CreateFileW((drive / L"c.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    Remove(junk);
    CloseHandle(locked);

    ASSERT_TRUE(FileExists(drive / L"c.tmp"));
    const RunSummary& summary = junk.summary.Summary();
    // The contents "a.tmp" and "b.tmp" have 5 bytes each, which makes 10. The comparison stops
    // before the duration, which differs from run to run.
    EXPECT_EQ(summary.totals.rfind(L"2 files deleted, " + ByteSizeText(10) + L" freed, in ", 0), 0u) << summary.totals;
    ASSERT_EQ(summary.lines.size(), 1u);
    // Searches inside the line because it begins with the path of the scratch folder, which the
    // test does not spell out.
    EXPECT_NE(summary.lines[0].text.find(L"2 files, " + ByteSizeText(10) + L"; 1 file stayed: in use"), std::wstring::npos)
        << summary.lines[0].text;
    EXPECT_TRUE(summary.lines[0].stayed);
    EXPECT_FALSE(summary.lines[0].help.empty());
    ASSERT_EQ(summary.groups.size(), 1u);
    EXPECT_EQ(summary.groups[0].bytes, 10);

    // A new scan puts the list back in the room the summary took.
    const RECT shared = junk.FV.Bounds();
    junk.btnStartClick();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !junk.Scanning(); }));
    // The list reaches further down than it did while it shared the page with the summary.
    EXPECT_GT(junk.FV.Bounds().bottom, shared.bottom);
}

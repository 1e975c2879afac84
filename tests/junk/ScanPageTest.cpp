// The junk window's scan: drive boxes, the page change, the worker's start and finish, the result list.
#include <gtest/gtest.h>

#include "JunkFixture.h"
#include "common/Keyboard.h"
#include <shlobj.h>

#include "support/Error.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Sets only the time of the last write. The time is given as local time and converted, because
// file times are stored in UTC; without the conversion the hour, and near midnight the day, could
// come out differently in the list.
void SetWriteTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour) {
    // The third field is the day of the week, which the conversion ignores, so 0 will do for any
    // date.
    SYSTEMTIME local{year, month, 0, day, hour, 0, 0, 0}, utc{};
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
    FILETIME time{};
    SystemTimeToFileTime(&utc, &time);
    // The right to write attributes is enough to set a file time; the content is not opened for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

}  // namespace

TEST_F(JunkTest, TwoDrivesWithOnlyTheSecondCheckedScanOnlyTheSecond) {
    ScratchFolder first, second;
    WriteFileBytes(first / L"one.tmp", "1");
    WriteFileBytes(second / L"two.tmp", "22");
    TfrmJunk& junk = OpenJunk({first.Path(), second.Path()});
    ASSERT_EQ(junk.DriveCount(), 2);
    EXPECT_EQ(junk.DriveLabels[0].Text(), first.Path());
    EXPECT_EQ(junk.DriveBoxes[1].Text(), L"Disk 2");
    EXPECT_TRUE(junk.DriveBoxes[0].Checked());  // the first drive by default
    EXPECT_FALSE(junk.DriveBoxes[1].Checked());

    junk.DriveBoxes[0].SetChecked(false);
    junk.BitBtn4Click();
    // The second drive is still unchecked here, so no drive is left to scan and the page must not
    // change.
    EXPECT_EQ(dialogs.Shown().back().text, L"Can't continue: no disk is checked.");
    EXPECT_EQ(junk.PageIndex(), TfrmJunk::kDefaultPage);

    junk.DriveBoxes[1].SetChecked(true);
    junk.BitBtn4Click();
    ASSERT_EQ(junk.PageIndex(), TfrmJunk::kScanPage);
    EXPECT_FALSE(junk.btnRemSelected.Enabled());  // nothing listed yet

    junk.btnStartClick();
    // btnStartClick() returns while the scan counts as running, and its end arrives as a message.
    // No messages are pumped before PumpMessagesUntil below, so the checks up to there see the
    // running state however fast the worker is.
    EXPECT_TRUE(Main().JunkScanRunning);
    EXPECT_FALSE(junk.btnStart.Visible());
    EXPECT_TRUE(junk.btnStop.Visible());
    EXPECT_FALSE(junk.btnBack.Enabled());
    dialogs.Clear();
    Main().RzGroup2Items1Click();  // "Startup Manager" is refused while the scan runs
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, L"Stop scanning files before you continue.");
    // The refused command must also leave the junk remover in its place in the main window.
    EXPECT_EQ(Main().HostedWindow(), &junk);

    ASSERT_TRUE(PumpMessagesUntil([&] { return !junk.Scanning(); }));
    EXPECT_FALSE(Main().JunkScanRunning);
    // The file on the first drive would match the same filter, so its absence shows that the
    // unchecked drive was left out.
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{second / L"two.tmp"});
    EXPECT_TRUE(junk.FV.Checked(0));
    EXPECT_EQ(junk.FV.ItemText(0, 1), ByteSizeText(2));
    EXPECT_EQ(junk.labFiles.Text(), L"1");
    EXPECT_TRUE(junk.btnStart.Visible());
    EXPECT_FALSE(junk.btnStop.Visible());
    EXPECT_TRUE(junk.btnBack.Enabled());
    EXPECT_TRUE(junk.btnRemSelected.Enabled());
}

TEST_F(JunkTest, MoveFilesToNeedsAnExistingFullFolderBeforeTheScanPage) {
    ScratchFolder drive;
    TfrmJunk& junk = OpenJunk({drive.Path()});
    EXPECT_FALSE(junk.JDE.Enabled());
    junk.rad4.Click();
    EXPECT_TRUE(junk.JDE.Enabled());
    // Three ways to fail: no folder, one that does not exist, and ".", which does exist but is not
    // a full path and would depend on the current directory.
    for (const std::wstring& folder : {std::wstring(), drive / L"missing", std::wstring(L".")}) {
        junk.JDE.SetText(folder);
        junk.BitBtn4Click();
        EXPECT_EQ(dialogs.Shown().back().text, L"This folder does not exist.");
        EXPECT_EQ(dialogs.Shown().back().icon, ui::MessageIcon::Error);
        EXPECT_EQ(junk.PageIndex(), TfrmJunk::kDefaultPage);
    }
    junk.JDE.SetText(drive.Path());
    junk.BitBtn4Click();
    EXPECT_EQ(junk.PageIndex(), TfrmJunk::kScanPage);
    junk.btnBackClick();
    // Choosing another action turns the folder box off again.
    junk.rad2.Click();
    EXPECT_FALSE(junk.JDE.Enabled());
}

TEST_F(JunkTest, ManyHitsArriveInOrderWithExactTotalsAndAScanAgainStartsOver) {
    ScratchFolder drive;
    std::vector<std::wstring> expected;
    for (int folder = 0; folder < 20; ++folder) {
        MakeFolder(drive / std::to_wstring(folder));
        // 20 folders with 30 files of 10 bytes give the 600 hits and 6000 bytes expected below.
        for (int file = 0; file < 30; ++file) WriteFileBytes(drive / (std::to_wstring(folder) + L"\\f" + std::to_wstring(file) + L".tmp"), std::string(10, 'x'));
    }
    // Walking the same tree with a bare scan gives the expected order, so the test does not have
    // to assume how the file system lists its entries. What it checks is that no hit is lost or
    // swapped on the way from the worker to the list.
    TJunkScan reference;  // the order of the walk itself
    reference.Roots = {drive.Path()};
    reference.Masks = {L"*.tmp"};
    reference.OnFound = [&](const TJunkFile& file) { expected.push_back(file.Path); };
    reference.Run();
    ASSERT_EQ(expected.size(), 600u);

    TfrmJunk& junk = OpenJunk({drive.Path()});
    Scan();
    EXPECT_EQ(ListedPaths(), expected);
    EXPECT_EQ(junk.FoundCount, 600);
    EXPECT_EQ(junk.FoundBytes, 6000);
    EXPECT_EQ(junk.labFiles.Text(), L"600");
    EXPECT_EQ(junk.LabSize.Text(), ByteSizeText(6000));

    junk.btnBackClick();
    junk.BitBtn4Click();
    RemoveTree(drive / L"0");
    Scan();
    // One folder with 30 files is gone, so 570 remain. Totals carried over from the first scan
    // would give 1170.
    EXPECT_EQ(junk.FoundCount, 570);
    EXPECT_EQ(junk.FV.Count(), 570);
    EXPECT_EQ(junk.labFiles.Text(), L"570");
}

TEST_F(JunkTest, UncheckedFiltersAreNotScannedFor) {
    ScratchFolder drive;
    WriteFileBytes(drive / L"a.bak", "x");  // row 36 starts unchecked
    WriteFileBytes(drive / L"a.tmp", "x");
    TfrmJunk& junk = OpenJunk({drive.Path()});
    Scan();
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{drive / L"a.tmp"});
    for (int row = 0; row < junk.LV.Count(); ++row) junk.LV.SetChecked(row, false);
    // The filters are read again at each start, so the change counts without going back a page.
    // With none checked the scan has no masks and finds nothing, and the earlier row must
    // disappear as well.
    junk.btnStartClick();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !junk.Scanning(); }));
    EXPECT_TRUE(ListedPaths().empty());
    EXPECT_FALSE(junk.btnRemSelected.Enabled());
}

TEST_F(JunkTest, StopEndsAScanOfManyDrivesLongBeforeItIsThrough) {
    ScratchFolder drive;
    for (int folder = 0; folder < 50; ++folder) {
        MakeFolder(drive / std::to_wstring(folder));
        for (int file = 0; file < 20; ++file)
            WriteFileBytes(drive / (std::to_wstring(folder) + L"\\f" + std::to_wstring(file) + L".tmp"), "x");
    }
    // The same folder as thirty drives, all checked: a long scan.
    TfrmJunk& junk = OpenJunk(std::vector<std::wstring>(30, drive.Path()));
    // Only the first drive is checked by default. With all thirty checked the full scan would find
    // 50 x 20 x 30 = 30,000 files, the bound used below.
    for (int slot = 0; slot < junk.DriveCount(); ++slot) junk.DriveBoxes[slot].SetChecked(true);
    junk.BitBtn4Click();
    junk.btnStartClick();
    // Waits for a first hit, so that the stop meets a scan that is really under way.
    ASSERT_TRUE(PumpMessagesUntil([&] { return junk.FoundCount > 0; }));
    ULONGLONG stopped = GetTickCount64();
    junk.btnStopClick();
    EXPECT_TRUE(junk.StopRequested);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !junk.Scanning(); }));
    // What was left of thirty drives is not searched. Half a second is what a user waits at most; a test
    // that shares the machine with others only checks the stop came long before the scan's own end.
    EXPECT_LT(GetTickCount64() - stopped, 5000u);
    EXPECT_LT(junk.FoundCount, 30000);
    // Hits that were found before the stop but not yet shown must not be dropped on the way, or
    // the totals and the list would disagree.
    EXPECT_EQ(junk.FV.Count(), junk.FoundCount);  // everything found was listed, and counted
    EXPECT_FALSE(Main().JunkScanRunning);
    EXPECT_TRUE(junk.btnStart.Visible());
}

TEST_F(JunkTest, SizesAndDatesSortAsNumbersAndTimesWithAThreeStateMarker) {
    ScratchFolder drive;
    MakeSparseFile(drive / L"big.tmp", 5'000'000'000LL);
    MakeSparseFile(drive / L"one.tmp", 1'000'000'000LL);
    WriteFileBytes(drive / L"small.tmp", std::string(900, 'x'));
    // Two files share a day and differ only in the hour, and the smallest file is the oldest. This
    // way each column gives an order of its own that the others cannot produce.
    SetWriteTime(drive / L"big.tmp", 2024, 3, 5, 9);
    SetWriteTime(drive / L"one.tmp", 2024, 3, 5, 17);
    SetWriteTime(drive / L"small.tmp", 2023, 1, 2, 12);
    TfrmJunk& junk = OpenJunk({drive.Path()});
    Scan();
    ASSERT_EQ(junk.FV.Count(), 3);
    // The sum needs more than 32 bits, so the total must be added up in a wider type.
    EXPECT_EQ(junk.FoundBytes, 6'000'000'900LL);
    EXPECT_EQ(junk.LabSize.Text(), ByteSizeText(6'000'000'900ULL));

    auto order = [&] {
        std::vector<std::wstring> names;
        for (const std::wstring& path : ListedPaths()) names.push_back(path.substr(path.rfind(L'\\') + 1));
        return names;
    };
    junk.FVColumnClick(1);
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"small.tmp", L"one.tmp", L"big.tmp"}));
    // The marker is 1 for ascending, -1 for descending and 0 for a column that is not the sorted
    // one. Clicking the same column again switches between the first two.
    EXPECT_EQ(junk.FV.SortMarker(1), 1);
    int big = 2;
    EXPECT_EQ(junk.FV.ItemText(big, 1), ByteSizeText(5'000'000'000ULL));
    EXPECT_NE(junk.FV.ItemText(big, 1).find(L"GB"), std::wstring::npos);
    junk.FVColumnClick(1);
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"big.tmp", L"one.tmp", L"small.tmp"}));
    EXPECT_EQ(junk.FV.SortMarker(1), -1);
    junk.FVColumnClick(1);
    EXPECT_EQ(junk.FV.SortMarker(1), 1);

    // Same day, ordered by the time of day; the other column's marker goes.
    junk.FVColumnClick(2);
    // small.tmp is from 2023; big.tmp was written at 9 and one.tmp at 17 on the same day in 2024.
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"small.tmp", L"big.tmp", L"one.tmp"}));
    EXPECT_EQ(junk.FV.SortMarker(1), 0);
    EXPECT_EQ(junk.FV.SortMarker(2), 1);
    EXPECT_EQ(junk.SortColumn, 2);
    // Both rows show the same text, so their order can only come from the full time kept behind
    // it.
    EXPECT_EQ(junk.FV.ItemText(1, 2), junk.FV.ItemText(2, 2));  // the date alone
    junk.FVColumnClick(0);
    EXPECT_EQ(order(), (std::vector<std::wstring>{L"big.tmp", L"one.tmp", L"small.tmp"}));
}

TEST_F(JunkTest, SystemFoldersOfTheProfileAreNotScanned) {
    // The sandbox's Windows and ProgramData folders stand for the machine's; Program Files is added here.
    const std::wstring& root = profile.Root();
    std::wstring programFiles = root + L"\\Program Files";
    // Points the program's idea of Program Files into the sandbox, so that the skipped folder lies
    // below the scanned root.
    OverrideSpecialFolder(CSIDL_PROGRAM_FILES, programFiles);
    for (const std::wstring& folder : {profile.Folder(CSIDL_WINDOWS), programFiles,
                                       profile.Folder(CSIDL_COMMON_APPDATA) + L"\\Microsoft"}) {
        MakeFolder(folder);
        WriteFileBytes(folder + L"\\setup.tmp", "x");
    }
    // A neighbour of the skipped Microsoft folder: within ProgramData only that one is left out,
    // so the file here has to be found.
    MakeFolder(profile.Folder(CSIDL_COMMON_APPDATA) + L"\\Vendor");
    WriteFileBytes(profile.Folder(CSIDL_COMMON_APPDATA) + L"\\Vendor\\left.tmp", "x");
    OpenJunk({root});
    Scan();
    EXPECT_EQ(ListedPaths(), std::vector<std::wstring>{profile.Folder(CSIDL_COMMON_APPDATA) + L"\\Vendor\\left.tmp"});
    // The window tells the user which folders it passes over, so an empty result there is
    // explained.
    EXPECT_NE(Junk().labSkipped.Text().find(L"Program Files"), std::wstring::npos);
}

TEST_F(JunkTest, ManyDrivesStayInsideTheirScrollingAreaAndEachCanBeBroughtIntoView) {
    std::vector<std::wstring> roots;
    // The letters C to Z make 24 drives. The roots only have to be shown, as nothing is scanned in
    // this test.
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) roots.push_back(std::wstring(1, letter) + L":\\");
    TfrmJunk& junk = OpenJunk(roots);
    ASSERT_EQ(junk.DriveCount(), 24);
    auto screen = [](HWND hwnd) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return rect;
    };
    RECT area{}, actions = screen(junk.grpActions.Handle());
    GetClientRect(junk.ScrollBox1.Handle(), &area);
    // Converts the two corners of the rectangle to screen coordinates, so that it can be compared
    // with what GetWindowRect returns.
    MapWindowPoints(junk.ScrollBox1.Handle(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    EXPECT_LE(area.right, actions.left);  // never drawn over " Cleaning Actions "
    for (int slot = 0; slot < junk.DriveCount(); ++slot) {
        junk.ScrollBox1.ScrollTo(0);
        RECT box = screen(junk.DriveBoxes[slot].Handle());
        // From the top position, a box lying 300 pixels below the upper edge of the area is
        // brought up by scrolling to 300. Near the end the range may not allow the full distance,
        // so the checks ask whether the box lies inside the area, not whether it touches the top.
        junk.ScrollBox1.ScrollTo(junk.ScrollBox1.ScrollPosition() + box.top - area.top);
        box = screen(junk.DriveBoxes[slot].Handle());
        // Read after the scrolling, since the label moves together with its box.
        RECT label = screen(junk.DriveLabels[slot].Handle());
        EXPECT_GE(box.top, area.top) << slot;
        EXPECT_LE(box.bottom, area.bottom) << slot;
        EXPECT_GE(label.left, area.left) << slot;
        EXPECT_LE(box.right, area.right) << slot;
    }
}

TEST_F(JunkTest, TabThroughManyDrivesScrollsEachIntoViewAsItTakesTheFocus) {
    std::vector<std::wstring> roots;
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) roots.push_back(std::wstring(1, letter) + L":\\");
    TfrmJunk& junk = OpenJunk(roots);
    Main().Show();  // which brings the erase list in front
    Main().RzGroup2Items0Click();
    // The keyboard focus can only be set inside the active window, so this has to come before
    // SetFocus().
    SetActiveWindow(Main().Handle());
    junk.DriveBoxes[0].SetFocus();
    for (int slot = 1; slot < junk.DriveCount(); ++slot) {
        HWND focus = test::Press(VK_TAB);
        // An assertion that ends the test, because after one wrong step each later slot would be
        // compared with the wrong window.
        ASSERT_EQ(focus, junk.DriveBoxes[slot].Handle()) << "drives in their order";
        EXPECT_TRUE(test::FocusShown(focus)) << slot;
    }
    EXPECT_GT(junk.ScrollBox1.ScrollPosition(), 0);
    // The focus is on the last box, slot 23, so the first Shift+Tab lands on 22 and the way back
    // ends at 0, where the area has to scroll up again.
    for (int slot = junk.DriveCount() - 2; slot >= 0; --slot)
        EXPECT_TRUE(test::FocusShown(test::Press(VK_TAB, {VK_SHIFT}))) << slot;
}

// A frame paints its parent's background over its inside: every control it frames must lie above it, the
// drive box too, whose boxes are not repainted with the frame (they were drawn over, and a click on a box
// nobody could see unticked the first drive).
TEST_F(JunkTest, TheFramedControlsLieAboveTheirFrames) {
    ScratchFolder first, second;
    TfrmJunk& junk = OpenJunk({first.Path(), second.Path()});
    ASSERT_EQ(junk.DriveCount(), 2);
    // Frames and framed controls are children of the same page, so which one covers the other
    // depends on their order among the siblings.
    const HWND page = GetParent(junk.grpDrives.Handle());
    const std::pair<const ui::GroupBox*, HWND> cases[] = {
        {&junk.grpDrives, junk.ScrollBox1.Handle()},
        {&junk.grpActions, junk.rad2.Handle()},
        {&junk.grpFilters, junk.LV.Handle()},
    };
    for (const auto& [frame, framed] : cases) {
        RECT rect{};
        GetWindowRect(framed, &rect);
        POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ScreenToClient(page, &middle);
        // Returns the topmost visible child of the page at that point. If the frame lay above, its
        // own handle would come back in place of the control's, because the point is inside both.
        EXPECT_EQ(ChildWindowFromPointEx(page, middle, CWP_SKIPINVISIBLE), framed) << ToUtf8(frame->Text());
    }
}

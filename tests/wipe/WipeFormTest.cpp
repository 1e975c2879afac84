// The "Wipe Free Space" window of the whole program, opened from the group bar, wiping the ext4 drive.
#include <shlobj.h>

#include <gmock/gmock.h>

#include "WipeDisk.h"
#include "app/ProgramFixture.h"
#include "support/Error.h"
#include "support/SizeText.h"

namespace sweepora::test {
namespace {

using ::testing::HasSubstr;

class WipeFormTest : public ProgramTest {
protected:
    void SetUp() override { ASSERT_FALSE(DiskRoot().empty()) << "these tests run on the drives that tests/wipe/run-on-disk makes"; }

    // The program with the ext4 drive and the read-only one as its drives; flash names the flash drives.
    TfrmWipe& Open(std::vector<std::wstring> flash = {}, int optionsPasses = 1, bool administrator = false) {
        Start();
        program->Settings.shredPasses = optionsPasses;
        TfrmWipe& wipe = program->frmWipe;
        wipe.IsAdministrator = [administrator] { return administrator; };
        wipe.ListDrives = [] { return std::vector<WipeableDrive>{{DiskRoot(), L"Test disk"}, {ReadOnlyRoot(), L"", true}}; };
        wipe.QueryStorage = [flash](const std::wstring& root) {
            StorageFacts facts;
            if (std::count(flash.begin(), flash.end(), root)) facts.seekPenalty = false;
            return facts;
        };
        Main().RzGroup2Items2Click();
        EXPECT_EQ(Main().HostedWindow(), &wipe);
        return wipe;
    }
    // The one wipe log of the test's profile.
    std::wstring LogOfTheRun() const {
        std::wstring folder = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Sweepora\\Logs\\";
        WIN32_FIND_DATAW entry{};
        HANDLE find = FindFirstFileW((folder + L"run-*-wipe.log").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return {};
        FindClose(find);
        return folder + entry.cFileName;
    }
};

TEST_F(WipeFormTest, OffersTheDrivesAndThePassesOfTheOptions) {
    TfrmWipe& wipe = Open({}, 3);
    ASSERT_EQ(wipe.DriveCount(), 2);
    EXPECT_EQ(wipe.DriveBoxes[0].Text(), DiskRoot() + L"  Test disk");
    EXPECT_EQ(wipe.DriveBoxes[1].Text(), ReadOnlyRoot() + L"  (removable)");
    EXPECT_FALSE(wipe.DriveBoxes[0].Checked());
    EXPECT_EQ(wipe.cbPasses.ItemIndex(), 2);
    EXPECT_FALSE(wipe.labSolidState.Visible());
}

TEST_F(WipeFormTest, TheFlashNoteShowsWhileAFlashDriveIsChecked) {
    TfrmWipe& wipe = Open({ReadOnlyRoot()});
    wipe.DriveBoxes[0].Click();
    EXPECT_FALSE(wipe.labSolidState.Visible());
    wipe.DriveBoxes[1].Click();
    EXPECT_TRUE(wipe.labSolidState.Visible());
    EXPECT_THAT(wipe.labSolidState.Text(), HasSubstr(ReadOnlyRoot() + L" is a solid-state"));
    EXPECT_THAT(wipe.labSolidState.Text(), HasSubstr(L"encryption"));
    // The confirmation says it too, and how long the wipe may take.
    dialogs.Answer(ui::MessageAnswer::No);
    wipe.btnStartClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_THAT(dialogs.Shown()[0].text, HasSubstr(L"solid-state"));
    EXPECT_THAT(dialogs.Shown()[0].text, HasSubstr(L"takes about"));
    EXPECT_FALSE(wipe.Running());
    wipe.DriveBoxes[1].Click();
    EXPECT_FALSE(wipe.labSolidState.Visible());
}

TEST_F(WipeFormTest, StartWithoutADriveAsksForOne) {
    TfrmWipe& wipe = Open();
    wipe.btnStartClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_THAT(dialogs.Shown()[0].text, HasSubstr(L"Check the drives"));
    EXPECT_FALSE(wipe.Running());
}

TEST_F(WipeFormTest, AConfirmedWipeRunsToItsEndAndSaysSo) {
    TfrmWipe& wipe = Open();
    const uint64_t freeBefore = FreeBytes(DiskRoot());
    wipe.DriveBoxes[0].Click();
    wipe.btnStartClick();  // the scripted dialogs answer Yes
    ASSERT_THAT(dialogs.Shown().at(0).text, HasSubstr(L"Wipe the free space of " + DiskRoot() + L"?"));
    EXPECT_TRUE(wipe.Running());
    EXPECT_FALSE(wipe.btnStart.Enabled());
    EXPECT_TRUE(wipe.btnStop.Enabled());
    ASSERT_TRUE(PumpMessagesUntil([&] { return !wipe.Running(); }, 120000));

    ASSERT_EQ(wipe.Results().size(), 1u);
    EXPECT_TRUE(wipe.Results()[0].Wiped()) << wipe.Results()[0].error;
    EXPECT_EQ(wipe.ProgressBar1.Position(), wipe.ProgressBar1.Max());
    EXPECT_THAT(wipe.labStatus.Text(), HasSubstr(L"wiped"));
    // Said in the window: the summary takes the notes' place until the drives change.
    EXPECT_EQ(dialogs.Shown().size(), 1u);  // only the confirmation
    const RunSummary& summary = wipe.summary.Summary();
    EXPECT_EQ(summary.title, L"The free space is wiped");
    ASSERT_EQ(summary.lines.size(), 1u);
    EXPECT_THAT(summary.lines[0].text, HasSubstr(DiskRoot() + L": " + ByteSizeText(wipe.Results()[0].bytes) + L" written"));
    ASSERT_EQ(summary.groups.size(), 1u);
    EXPECT_EQ(summary.groups[0].bytes, static_cast<int64_t>(wipe.Results()[0].bytes));
    EXPECT_FALSE(wipe.chkJournal.Visible());
    wipe.DriveBoxes[0].Click();
    EXPECT_TRUE(wipe.chkJournal.Visible());
    EXPECT_TRUE(wipe.btnStart.Enabled());
    EXPECT_NEAR(static_cast<double>(FreeBytes(DiskRoot())), static_cast<double>(freeBefore), double(1 << 20));
    // Logged as the erase runs are.
    EXPECT_THAT(FromUtf8(ReadFileBytes(LogOfTheRun())), HasSubstr(L"Wiping the free space of " + DiskRoot()));
}

TEST_F(WipeFormTest, StopEndsTheWipeAndLeavesNothing) {
    TfrmWipe& wipe = Open({}, 5);
    wipe.DriveBoxes[0].Click();
    wipe.btnStartClick();
    ASSERT_TRUE(PumpMessagesUntil([&] { return wipe.ProgressBar1.Position() > 0; }, 60000));
    wipe.btnStopClick();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !wipe.Running(); }, 10000));

    ASSERT_EQ(wipe.Results().size(), 1u);
    EXPECT_TRUE(wipe.Results()[0].stopped);
    EXPECT_THAT(wipe.labStatus.Text(), HasSubstr(L"Stopped"));
    EXPECT_TRUE(WipeFoldersAt(DiskRoot()).empty());
}

TEST_F(WipeFormTest, TheChangeJournalIsNamedAndItsClearingIsOfferedToAnAdministratorOnly) {
    for (bool administrator : {false, true}) {
        SCOPED_TRACE(administrator);
        TfrmWipe& wipe = Open({}, 1, administrator);
        EXPECT_THAT(wipe.labJournal.Text(), HasSubstr(L"original names of shredded files"));
        EXPECT_THAT(wipe.chkJournal.Text(), HasSubstr(L"Also clear the file system's change journal"));
        EXPECT_FALSE(wipe.chkJournal.Checked());
        EXPECT_EQ(wipe.chkJournal.Enabled(), administrator);
        EXPECT_EQ(wipe.chkJournal.Text().find(L"administrator") != std::wstring::npos, !administrator);
        program.reset();
    }
}

TEST_F(WipeFormTest, ACheckedChangeJournalIsClearedBeforeTheFill) {
    TfrmWipe& wipe = Open({}, 1, true);
    std::vector<std::wstring> cleared;
    wipe.ClearJournal = [&](const std::wstring& root) {
        cleared.push_back(root);
        return std::wstring();
    };
    wipe.DriveBoxes[0].Click();
    wipe.chkJournal.Click();
    wipe.btnStartClick();
    EXPECT_THAT(dialogs.Shown().at(0).text, HasSubstr(L"change journal"));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !wipe.Running(); }, 120000));

    ASSERT_EQ(wipe.Results().size(), 1u);
    EXPECT_TRUE(wipe.Results()[0].Wiped()) << wipe.Results()[0].error;
    EXPECT_EQ(cleared, std::vector<std::wstring>{DiskRoot()});
    // First, so that the fill overwrites what the journal gave back.
    const std::wstring log = FromUtf8(ReadFileBytes(LogOfTheRun()));
    const size_t clearedAt = log.find(L"The change journal of " + DiskRoot() + L" is cleared."), fillAt = log.find(L"Pass 1");
    ASSERT_NE(clearedAt, std::wstring::npos) << ToUtf8(log);
    EXPECT_LT(clearedAt, fillAt);
}

TEST_F(WipeFormTest, ADriveThatCannotBeWrittenIsAnError) {
    TfrmWipe& wipe = Open();
    wipe.DriveBoxes[1].Click();
    wipe.btnStartClick();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !wipe.Running(); }, 20000));
    ASSERT_EQ(wipe.Results().size(), 1u);
    EXPECT_FALSE(wipe.Results()[0].Wiped());
    EXPECT_EQ(dialogs.Shown().back().icon, ui::MessageIcon::Warning);
    EXPECT_THAT(wipe.labStatus.Text(), HasSubstr(L"failed"));
}

}  // namespace
}  // namespace sweepora::test

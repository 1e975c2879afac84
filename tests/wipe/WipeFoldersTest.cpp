// What a wipe cut short leaves is removed at the next start, and nothing else: the folders are found by
// their exact name, emptied only of fill files, and left alone while a wipe of their volume runs.
#include <gmock/gmock.h>

#include "WipeDisk.h"
#include "support/FastRandom.h"

namespace sweepora::test {
namespace {

TEST(LeftoverWipeFolders, OnlyOurFoldersOfFillFilesGoAndNotWhileAWipeRuns) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    const std::wstring root = drive.Root();
    FastRandom random;
    const std::wstring ours = NewWipeFolderName(random), oursUpper = L"SWEEPORA-WIPE-0123456789ABCDEF";
    struct Case {
        std::wstring folder;
        std::vector<std::wstring> files;
        bool removed;
    } cases[] = {
        {ours, {L"f1.tmp", L"f2.tmp", L"s17.tmp"}, true},
        {oursUpper, {}, true},
        {L"Sweepora-wipe-0123456789abcdeg", {L"f1.tmp"}, false},  // not hexadecimal
        {L"Sweepora-wipe-0123456789abcde", {L"f1.tmp"}, false},   // one digit short
        {L"Sweepora-wipe-0123456789abcdef0", {L"f1.tmp"}, false}, // one too many
        {L"Sweepora-wipe-fedcba9876543210", {L"f1.tmp", L"notes.txt"}, false},  // holds a file of someone else
        {L"Sweepora-wipe-00000000000000ff", {L"f1.tmp.txt"}, false},
    };
    for (const Case& c : cases) {
        MakeFolder(root + c.folder);
        for (const std::wstring& file : c.files) WriteFileBytes(root + c.folder + L"\\" + file, "data");
    }
    std::wstring inside = root + L"Sweepora-wipe-fedcba9876543210\\notes.txt";

    {
        WipeLock running(root);  // a wipe of this volume runs: nothing goes
        ASSERT_TRUE(running.Held());
        EXPECT_TRUE(RemoveLeftoverWipeFolders({root}).empty());
        EXPECT_TRUE(FolderExists(root + ours));
    }
    std::vector<std::wstring> removed = RemoveLeftoverWipeFolders({root});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(FolderExists(root + c.folder), !c.removed);
        EXPECT_EQ(std::count(removed.begin(), removed.end(), root + c.folder), c.removed ? 1 : 0);
    }
    EXPECT_EQ(ReadFileBytes(inside), "data");
}

TEST(LeftoverWipeFolders, AFolderThatIsALinkIsNotFollowed) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    ScratchFolder elsewhere;
    WriteFileBytes(elsewhere / L"f1.tmp", "someone's");
    // Made through the folder the drive's root stands for: links come from the Linux side.
    const std::wstring link = drive.Folder() / L"Sweepora-wipe-0123456789abcdef";
    ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), link));

    RemoveLeftoverWipeFolders({drive.Root()});

    EXPECT_EQ(ReadFileBytes(elsewhere / L"f1.tmp"), "someone's");
    EXPECT_TRUE(RemoveHostSymlink(link));
}

TEST(WipeLockTest, OneHolderPerVolumeUntilItEnds) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    EXPECT_FALSE(WipeLock::IsTaken(drive.Root()));
    {
        WipeLock first(drive.Root());
        EXPECT_TRUE(first.Held());
        EXPECT_TRUE(WipeLock::IsTaken(drive.Root()));
        EXPECT_FALSE(WipeLock(drive.Root()).Held());  // on the same thread too
    }
    EXPECT_FALSE(WipeLock::IsTaken(drive.Root()));
    EXPECT_TRUE(WipeLock(drive.Root()).Held());
}

TEST(WipeDrives, TypesThatCannotBeWipedAreRefusedWithAReason) {
    struct Case {
        UINT type;
        const wchar_t* says;  // nullptr: accepted
    } cases[] = {
        {DRIVE_FIXED, nullptr},       {DRIVE_REMOVABLE, nullptr},    {DRIVE_REMOTE, L"network drive"},
        {DRIVE_CDROM, L"CD or DVD"}, {DRIVE_RAMDISK, L"RAM disk"},   {DRIVE_NO_ROOT_DIR, L"not a drive"},
        {DRIVE_UNKNOWN, L"not a drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::wstring refusal = DriveTypeRefusal(L"Q:\\", c.type);
        if (c.says)
            EXPECT_THAT(refusal, ::testing::AllOf(::testing::HasSubstr(L"Q:\\"), ::testing::HasSubstr(c.says)));
        else
            EXPECT_TRUE(refusal.empty());
    }
}

TEST(WipeDrives, AFlashDriveIsOneWithoutSeekPenaltyOrWithTrim) {
    struct Case {
        std::optional<bool> seekPenalty, trim;
        bool solidState;
    } cases[] = {
        {std::nullopt, std::nullopt, false},  // no answer (Wine's, an old driver's)
        {true, std::nullopt, false},          // a spinning disk
        {true, false, false},
        {false, std::nullopt, true},
        {std::nullopt, true, true},
        {true, true, true},                   // a disk that takes TRIM has flash in it
        {false, false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSolidState({c.seekPenalty, c.trim}), c.solidState);
}

}  // namespace
}  // namespace sweepora::test

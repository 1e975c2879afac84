// What a wipe cut short leaves is removed at the next start, and nothing else: only folders the wipe
// recorded are looked at, only while each is still the very folder recorded, only when it holds fill files
// alone, and never while a wipe of its volume runs.
#include <gmock/gmock.h>

#include "WipeDisk.h"
#include "cli/CliTestSupport.h"
#include "support/FastRandom.h"
#include "support/Registry.h"
#include "wipe/LeftoverWipeFolders.h"

namespace sweepora::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A file as the wipe makes it: hidden, of a size its kind is written with.
void MakeFillFile(const std::wstring& path, size_t size) {
    WriteFileBytes(path, std::string(size, 'w'));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

// A hidden subfolder of small files as the wipe makes it.
void MakeSmallFilesFolder(const std::wstring& folder) {
    MakeFolder(folder);
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    MakeFillFile(folder + L"\\s000000004.tmp", kSmallFillFileBytes);
    MakeFillFile(folder + L"\\s000000005.tmp", 10);
}

// A folder of fill files as a run cut short leaves it.
void MakeLeftover(const std::wstring& folder) {
    MakeFolder(folder);
    MakeFillFile(folder + L"\\f1.tmp", 3000);
    MakeFillFile(folder + L"\\f2.tmp", 100);
    MakeFillFile(folder + L"\\s3.tmp", kSmallFillFileBytes);
    MakeSmallFilesFolder(folder + L"\\" + SmallFilesFolderName(1));
}

// The names in a folder and, below each subfolder's name, those in it ("g000001\\s000000004.tmp").
std::vector<std::wstring> NamesIn(const std::wstring& folder, int depth = 2) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (entry.cFileName[0] == L'.') continue;
        names.push_back(entry.cFileName);
        if (depth > 1 && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            for (const std::wstring& inner : NamesIn(folder + L"\\" + entry.cFileName, depth - 1))
                names.push_back(std::wstring(entry.cFileName) + L"\\" + inner);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

class LeftoverWipeFolders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drive.Ready()); }
    RegistrySandbox registry;
    ScratchDrive drive;
};

TEST(WipeFolderNames, OnlyTheExactPatternsAreOurs) {
    FastRandom random;
    EXPECT_TRUE(IsWipeFolderName(NewWipeFolderName(random)));
    struct Case {
        std::wstring name;
        bool ours;
    } folders[] = {
        {L"SWEEPORA-WIPE-0123456789ABCDEF", true},  {L"Sweepora-wipe-0123456789abcdeg", false},
        {L"Sweepora-wipe-0123456789abcde", false},   {L"Sweepora-wipe-0123456789abcdef0", false},
        {L"Sweepora-wipe-\u0661123456789abcdef", false},  // a digit of another script
    };
    for (const Case& c : folders) EXPECT_EQ(IsWipeFolderName(c.name), c.ours) << ToUtf8(c.name);
    struct Case files[] = {
        {FillFileName(L'f', 1), true}, {FillFileName(L's', 123456789), true}, {L"f1234567890.tmp", false},
        {L"f.tmp", false},             {L"F1.tmp", false},                    {L"f1.tmp.txt", false},
        {L"x1.tmp", false},            {L"..\\f1.tmp", false},
    };
    for (const Case& c : files) EXPECT_EQ(IsFillFileName(c.name), c.ours) << ToUtf8(c.name);
    struct Case subfolders[] = {
        {SmallFilesFolderName(1), true}, {SmallFilesFolderName(999999), true}, {L"g1", false},
        {L"g0000001", false},            {L"G000001", false},                  {L"g00000a", false},
        {L"s000001", false},             {L"g\u0661" L"00001", false},
    };
    for (const Case& c : subfolders) EXPECT_EQ(IsSmallFilesFolderName(c.name), c.ours) << ToUtf8(c.name);
}

// A user's folder that only looks like ours, at the root of a drive every start used to walk.
TEST_F(DiskTest, AStartLeavesAFolderNamedLikeOursThatNoWipeRecorded) {
    const std::wstring users = root + L"Sweepora-wipe-0123456789abcdef", empty = root + L"Sweepora-wipe-fedcba9876543210";
    MakeLeftover(users);
    MakeFolder(empty);
    const std::vector<std::wstring> before = NamesIn(users);

    CliResult start = RunProgram({L"--version"});
    EXPECT_EQ(start.status, 0);
    EXPECT_EQ(NamesIn(users), before);
    EXPECT_TRUE(FolderExists(empty));
    {
        RegistrySandbox nothingRecorded;
        EXPECT_THAT(RemoveLeftoverWipeFolders(), IsEmpty());
    }
    EXPECT_EQ(NamesIn(users), before);
    EXPECT_EQ(ReadFileBytes(users + L"\\f1.tmp"), std::string(3000, 'w'));
    EXPECT_TRUE(FolderExists(empty));
    RemoveTree(users);
    RemoveTree(empty);
}

TEST_F(LeftoverWipeFolders, ARecordedFolderOfFillFilesGoesOnceNoWipeHoldsItsVolume) {
    FastRandom random;
    const std::wstring full = drive.Root() + NewWipeFolderName(random), killed = drive.Root() + NewWipeFolderName(random);
    MakeLeftover(full);  // what a power loss leaves
    MakeFolder(killed);  // what a killed process leaves: its files went with it
    RecordWipeFolder(full);
    RecordWipeFolder(killed);
    {
        WipeLock running(drive.Root());
        ASSERT_TRUE(running.Held());
        EXPECT_THAT(RemoveLeftoverWipeFolders(), IsEmpty());
        EXPECT_EQ(NamesIn(full).size(), 6u);
        EXPECT_EQ(RecordedWipeFolders().size(), 2u);  // kept for a later start
    }
    std::vector<std::wstring> removed = RemoveLeftoverWipeFolders();

    std::sort(removed.begin(), removed.end());
    std::vector<std::wstring> both = {full, killed};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(removed, both);
    EXPECT_FALSE(FolderExists(full));
    EXPECT_FALSE(FolderExists(killed));
    EXPECT_THAT(RecordedWipeFolders(), IsEmpty());
}

TEST_F(LeftoverWipeFolders, ARecordedFolderHoldingAnythingButFillFilesStaysWhole) {
    ScratchFolder elsewhere;
    const std::wstring outside = elsewhere / L"thesis.docx";
    MakeFillFile(outside, 50);
    // What a link of a subfolder's name leads to: a hidden folder with a small file of our name and size.
    ScratchFolder lookalike;
    SetFileAttributesW(lookalike.Path().c_str(), FILE_ATTRIBUTE_HIDDEN);
    MakeFillFile(lookalike / L"s000000009.tmp", 20);
    const std::wstring sub = L"\\" + SmallFilesFolderName(2);
    struct Case {
        const wchar_t* what;
        std::function<void(const std::wstring& folder)> add;
    } cases[] = {
        {L"a file of another name", [](const std::wstring& f) { WriteFileBytes(f + L"\\notes.txt", "mine"); }},
        {L"a file of our name that is not hidden", [](const std::wstring& f) { WriteFileBytes(f + L"\\f7.tmp", "mine"); }},
        {L"a small file larger than ours", [](const std::wstring& f) { MakeFillFile(f + L"\\s7.tmp", kSmallFillFileBytes + 1); }},
        {L"a folder of our file's name", [](const std::wstring& f) { MakeFolder(f + L"\\f7.tmp"); }},
        {L"a second name of a file elsewhere", [&](const std::wstring& f) {
             ASSERT_TRUE(CreateHardLinkW((f + L"\\f7.tmp").c_str(), outside.c_str(), nullptr));
         }},
        {L"a subfolder of our name that is not hidden", [&](const std::wstring& f) {
             MakeSmallFilesFolder(f + sub);
             SetFileAttributesW((f + sub).c_str(), FILE_ATTRIBUTE_NORMAL);
         }},
        {L"a subfolder holding a file of another name", [&](const std::wstring& f) {
             MakeSmallFilesFolder(f + sub);
             MakeFillFile(f + sub + L"\\notes.txt", 10);
         }},
        {L"a subfolder holding a large fill file", [&](const std::wstring& f) {
             MakeSmallFilesFolder(f + sub);
             MakeFillFile(f + sub + L"\\f000000007.tmp", 10);
         }},
        {L"a subfolder holding a small file larger than ours", [&](const std::wstring& f) {
             MakeSmallFilesFolder(f + sub);
             MakeFillFile(f + sub + L"\\s000000007.tmp", kSmallFillFileBytes + 1);
         }},
        {L"a subfolder holding more small files than the wipe puts in one", [&](const std::wstring& f) {
             MakeSmallFilesFolder(f + sub);
             for (uint64_t at = 10; at < 10 + kSmallFilesPerFolder; ++at) MakeFillFile(f + sub + L"\\" + FillFileName(L's', at), 1);
         }},
        {L"a subfolder within a subfolder", [&](const std::wstring& f) {
             MakeSmallFilesFolder(f + L"\\" + SmallFilesFolderName(1) + sub);
         }},
        {L"a file of a subfolder's name", [&](const std::wstring& f) { MakeFillFile(f + sub, 10); }},
        {L"a subfolder of our name that is a link", [&](const std::wstring& f) {
             ASSERT_TRUE(MakeHostSymlink(lookalike.Path(), drive.Folder() / (f.substr(drive.Root().size()) + sub)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.what));
        FastRandom random;
        const std::wstring folder = drive.Root() + NewWipeFolderName(random);
        MakeLeftover(folder);
        c.add(folder);
        RecordWipeFolder(folder);
        const std::vector<std::wstring> before = NamesIn(folder);

        EXPECT_THAT(RemoveLeftoverWipeFolders(), IsEmpty());

        EXPECT_EQ(NamesIn(folder), before);
        EXPECT_THAT(RecordedWipeFolders(), IsEmpty());  // not ours any more: never looked at again
        if (IsLink(folder + sub)) {
            EXPECT_TRUE(RemoveHostSymlink(drive.Folder() / (folder.substr(drive.Root().size()) + sub)));
        }
        RemoveTree(folder);
    }
    EXPECT_EQ(ReadFileBytes(outside), std::string(50, 'w'));
    EXPECT_EQ(ReadFileBytes(lookalike / L"s000000009.tmp"), std::string(20, 'w'));
}

TEST_F(LeftoverWipeFolders, ARecordThatIsNotOfTheFolderThereTouchesNothing) {
    ScratchFolder elsewhere;
    MakeLeftover(elsewhere.Path());
    const std::wstring ours = drive.Root() + L"Sweepora-wipe-0123456789abcdef";
    struct Case {
        const wchar_t* what;
        std::wstring folder;  // what stays as it is
        std::function<void()> record;
    } cases[] = {
        // Made while the recorded one still exists: Wine's file IDs are the file system's inode numbers,
        // which a folder made just after one was deleted may take again (NTFS's carry a sequence number).
        {L"the folder replaced by another of the same name", ours, [&] {
             MakeFolder(ours);
             RecordWipeFolder(ours);
             ASSERT_TRUE(MoveFileW(ours.c_str(), (drive.Root() + L"moved away").c_str()));
             MakeLeftover(ours);
             RemoveTree(drive.Root() + L"moved away");
         }},
        {L"the folder replaced by a link", elsewhere.Path(), [&] {
             MakeFolder(ours);
             RecordWipeFolder(ours);
             RemoveTree(ours);
             ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), drive.Folder() / L"Sweepora-wipe-0123456789abcdef"));
         }},
        {L"a folder not at a volume's root", drive.Root() + L"sub\\Sweepora-wipe-0123456789abcdef", [&] {
             MakeLeftover(drive.Root() + L"sub\\Sweepora-wipe-0123456789abcdef");
             RecordWipeFolder(drive.Root() + L"sub\\Sweepora-wipe-0123456789abcdef");
         }},
        {L"a folder of another name", drive.Root() + L"Documents", [&] {
             MakeLeftover(drive.Root() + L"Documents");
             RecordWipeFolder(drive.Root() + L"Documents");
         }},
        {L"a record of another kind", ours, [&] {
             MakeLeftover(ours);
             WriteRegData(HKEY_CURRENT_USER, kWipeFoldersKey, ours, 4, "\1\2\3\4", REG_BINARY);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.what));
        c.record();
        const std::vector<std::wstring> before = NamesIn(c.folder);
        ASSERT_FALSE(before.empty());

        EXPECT_THAT(RemoveLeftoverWipeFolders(), IsEmpty());

        EXPECT_EQ(NamesIn(c.folder), before);
        EXPECT_THAT(RecordedWipeFolders(), IsEmpty());
        if (IsLink(ours))
            EXPECT_TRUE(RemoveHostSymlink(drive.Folder() / L"Sweepora-wipe-0123456789abcdef"));
        else
            RemoveTree(c.folder);
    }
    const std::wstring subfolder = SmallFilesFolderName(1) + L"\\";
    EXPECT_EQ(NamesIn(elsewhere.Path()), (std::vector<std::wstring>{L"f1.tmp", L"f2.tmp", SmallFilesFolderName(1),
                                                                     subfolder + L"s000000004.tmp",
                                                                     subfolder + L"s000000005.tmp", L"s3.tmp"}));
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

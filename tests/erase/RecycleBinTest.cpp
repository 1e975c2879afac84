#include <windows.h>
#include <shellapi.h>

#include <gmock/gmock.h>

#include <algorithm>

#include "ShreddingFixture.h"
#include "common/Sandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "erase/RecycleBin.h"
#include "erase/RuleCleaner.h"
#include "erase/Tracks.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/Security.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

const std::wstring kOwnSid = SidText(CurrentUserSid());
constexpr wchar_t kOtherSid[] = L"S-1-5-21-1111111111-2222222222-3333333333-1001";

class RecycleBinTest : public ShreddingTest {
protected:
    RecycleBinTest() {
        engine.OnItemFailed = [this](const EraseItem& item, const std::wstring& reason) {
            failures.emplace_back(item.path, reason);
        };
    }
    // The user's own bin folder below a drive root, made.
    static std::wstring OwnBin(const std::wstring& root) {
        const std::wstring folder = JoinPath(root, L"$Recycle.Bin\\" + kOwnSid);
        MakeFolder(folder);
        return folder;
    }
    ScratchFolder scratch;
    std::vector<std::pair<std::wstring, std::wstring>> failures;
};

void WriteWithFolder(const std::wstring& path, const std::string& bytes) {
    MakeFolder(FolderOf(path));
    WriteFileBytes(path, bytes);
}

bool Recycle(const std::wstring& path) {
    std::wstring from = path;
    from.append(2, L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !FileExists(path);
}

bool Lists(const std::vector<std::wstring>& names, const std::wstring& fileName) {
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& name) {
        return name.size() >= fileName.size() && name.compare(name.size() - fileName.size(), fileName.size(), fileName) == 0;
    });
}

// The bin's items as the shell of Windows lists them: the path of the "$R" entry of each "$I" record left
// in the bin folder.
std::function<std::vector<std::wstring>()> ListedAsWindowsDoes(const std::wstring& bin) {
    return [bin] {
        std::vector<std::wstring> items;
        WIN32_FIND_DATAW data;
        UniqueFind find(FindFirstFileW((bin + L"\\$I*").c_str(), &data));
        if (find) do items.push_back(bin + L"\\$R" + std::wstring(data.cFileName).substr(2));
            while (FindNextFileW(find.get(), &data));
        return items;
    };
}

}  // namespace

// The bin's own files are found by walking the user's bin folder of each drive; the test's drive stands in
// for a fixed drive.
TEST_F(RecycleBinTest, TheUsersOwnBinFilesAreShreddedAndNothingElse) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    const std::wstring root = drive.Root(), bin = OwnBin(root);
    for (const wchar_t* name : {L"$RAB12CD.txt", L"$IAB12CD.txt", L"$RFOLDER\\a.txt", L"$RFOLDER\\Sub\\b.txt",
                                L"$IFOLDER", L"$IORPHAN.doc", L"$RHELD.doc", L"$IHELD.doc", L"$RHARD.txt",
                                L"$IHARD.txt", L"desktop.ini", L"notes.txt"})
        WriteWithFolder(bin + L"\\" + name, "recycled");
    SetFileAttributesW((bin + L"\\$RAB12CD.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // Content that is still another name's is not the bin's to overwrite.
    ASSERT_TRUE(CreateHardLinkW((scratch / L"witness").c_str(), (bin + L"\\$RHARD.txt").c_str(), nullptr));
    // Another user's bin on the same drive is theirs.
    const std::wstring other = JoinPath(root, std::wstring(L"$Recycle.Bin\\") + kOtherSid);
    MakeFolder(other);
    for (const wchar_t* name : {L"$R1.txt", L"$I1.txt"}) WriteFileBytes(other + L"\\" + name, "theirs");
    UniqueFile holder(CreateFileW((bin + L"\\$RHELD.doc").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    const Snapshot before = SnapshotFolder(drive.Folder().Path());
    const RecycleBinPlaces places{.driveRoots = {root}, .listItems = ListedAsWindowsDoes(bin)};
    EXPECT_FALSE(ShredRecycleBin(engine, places));
    SnapshotDifference difference = Compare(before, SnapshotFolder(drive.Folder().Path()));

    const std::wstring own = L"$Recycle.Bin\\" + kOwnSid + L"\\";
    std::vector<std::wstring> removed;
    for (const wchar_t* entry : {L"F $RAB12CD.txt", L"F $IAB12CD.txt", L"D $RFOLDER", L"F $RFOLDER\\a.txt",
                                 L"D $RFOLDER\\Sub", L"F $RFOLDER\\Sub\\b.txt", L"F $IFOLDER", L"F $IORPHAN.doc",
                                 L"F $RHARD.txt", L"F $IHARD.txt"})
        removed.push_back(std::wstring(entry, 2) + own + (entry + 2));
    EXPECT_THAT(difference.removed, UnorderedElementsAreArray(removed));
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(difference.changed, IsEmpty());
    EXPECT_EQ(ReadFileBytes(scratch / L"witness"), "recycled");
    // The held file stays with its record, said once.
    EXPECT_THAT(failures, ElementsAre(Pair(bin + L"\\$RHELD.doc", kHeldFileReason)));

    // Once nothing is held, nothing of the bin stays.
    holder.reset();
    failures.clear();
    EXPECT_TRUE(ShredRecycleBin(engine, places));
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_FALSE(FileExists(bin + L"\\$RHELD.doc"));
    EXPECT_FALSE(FileExists(bin + L"\\$IHELD.doc"));
    EXPECT_EQ(ReadFileBytes(other + L"\\$R1.txt"), "theirs");
}

// No walk of the bin leaves it through a link: the bin folder, the user's folder in it or an entry of it
// may lead elsewhere, and what is there is left as it is.
TEST_F(RecycleBinTest, NoLinkIsFollowedOutOfTheBin) {
    const std::wstring sid = kOwnSid;
    struct Case {
        const char* what;
        std::wstring link;  // below the drive root, made to lead to the folder "Elsewhere"
    };
    const Case cases[] = {{"the bin folder", L"$Recycle.Bin"},
                          {"the user's folder in it", L"$Recycle.Bin\\" + sid},
                          {"a recycled folder", L"$Recycle.Bin\\" + sid + L"\\$RLINK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder root;
        const std::wstring elsewhere = root / L"Elsewhere";
        // What the link leads to looks like a bin of the user, or a recycled folder.
        for (const std::wstring& name : std::vector<std::wstring>{L"$RLEFT.txt", L"$ILEFT.txt", L"precious.doc", sid + L"\\$RLEFT.txt"})
            WriteWithFolder(elsewhere + L"\\" + name, "keep me");
        MakeFolder(FolderOf(root / c.link));
        ASSERT_TRUE(MakeHostSymlink(elsewhere, root / c.link));
        const Snapshot before = SnapshotFolder(elsewhere);

        ShredRecycleBin(engine, {.driveRoots = {root.Path()}, .listItems = [] { return std::vector<std::wstring>{}; }});
        EXPECT_THAT(Compare(before, SnapshotFolder(elsewhere)).removed, IsEmpty());
        RemoveHostSymlink(root / c.link);
    }
}

// A listed name that holds a separator would lead out of the bin folder when joined to it: it is never
// joined, and what it stays is said.
TEST_F(RecycleBinTest, ANameThatIsNotOneNameIsNeverJoinedToTheBinFolder) {
    const std::wstring bin = OwnBin(scratch.Path());
    WriteFileBytes(scratch / L"victim.txt", "keep me");
    ASSERT_TRUE(MakeHostFile(bin, L"$R\\..\\..\\..\\victim.txt"));
    std::vector<std::wstring> listed;
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((bin + L"\\$R*").c_str(), &data));
    ASSERT_TRUE(find);
    do listed.push_back(data.cFileName);
    while (FindNextFileW(find.get(), &data));
    ASSERT_THAT(listed, ElementsAre(L"$R\\..\\..\\..\\victim.txt"));

    EXPECT_FALSE(ShredRecycleBin(engine, {.driveRoots = {scratch.Path()}, .listItems = [] { return std::vector<std::wstring>{}; }}));
    EXPECT_EQ(ReadFileBytes(scratch / L"victim.txt"), "keep me");
    EXPECT_THAT(failures, ElementsAre(Pair(bin + L"\\$R\\..\\..\\..\\victim.txt", L"The name cannot be used safely")));
}

// An item of the bin the walk did not shred is said to stay, and the track does not empty the bin over it:
// the shell of Wine lists the bin's items by their bare names, with no path to reach them by.
TEST_F(RecycleBinTest, AnItemTheWalkDidNotShredStaysAndTheBinIsNotEmptied) {
    const std::wstring name = L"recycled-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring keptLine = L"[File] Recycle Bin not emptied: what could not be shredded stays in it.";
    for (EraseMode mode : {EraseMode::Plan, EraseMode::Do}) {
        SCOPED_TRACE(mode == EraseMode::Plan ? "plan" : "do");
        WriteFileBytes(scratch / name, "recycled");
        ASSERT_TRUE(Recycle(scratch / name));
        // A file of the item's name in the current folder is not the bin's.
        WriteFileBytes(scratch / name, "not recycled");
        engine.Mode = mode;
        log.written.clear();
        failures.clear();
        TrackTargets targets{.engine = &engine,
                             .shredRecycleBinItems = [&] { return ShredRecycleBin(engine, {.driveRoots = {}}); }};
        {
            CurrentFolderScope current(scratch.Path());
            PerformTrack(FindTrack(L"windows.recycle-bin")->id, targets);
        }

        EXPECT_TRUE(Lists(RecycleBinParsingNames(), name));
        EXPECT_EQ(ReadFileBytes(scratch / name), "not recycled");
        EXPECT_THAT(failures, Contains(Pair(name, kBinItemWithoutPath)));
        EXPECT_THAT(failures, Contains(Pair(kRecycleBinItem, ::testing::_)));
        if (mode == EraseMode::Do) {
            EXPECT_THAT(log.Lines(), Contains(L"[File] Stays in the Recycle Bin: " + name));
            EXPECT_THAT(log.Lines(), Contains(keptLine));
        }
        engine.Mode = EraseMode::Do;
        engine.EmptyRecycleBin();
        DeleteFileW((scratch / name).c_str());
    }
}

TEST_F(RecycleBinTest, TheEngineEmptiesTheBin) {
    const std::wstring name = L"recycled-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    WriteFileBytes(scratch / name, "recycled");
    ASSERT_TRUE(Recycle(scratch / name));
    engine.EmptyRecycleBin();
    EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Empty Recycle Bin...", L"Completed."));
    EXPECT_FALSE(Lists(RecycleBinParsingNames(), name));
    // An empty bin gives both lines all the same.
    log.written.clear();
    engine.EmptyRecycleBin();
    EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Empty Recycle Bin...", L"Completed."));
}

// Emptying the bin deletes what it holds without overwrite: the track empties it only once everything in it
// was shredded, and not after a cancel.
TEST_F(RecycleBinTest, TheTrackEmptiesTheBinOnlyWhenEverythingInItWasShredded) {
    struct Case {
        const char* what;
        const wchar_t* held;  // the entry another program holds, if any
        bool cancel;          // raised as the shredding ends
        bool emptied;
    };
    const Case cases[] = {{"everything shredded", nullptr, false, true},
                          {"a held file", L"$R1.doc", false, false},
                          {"a held file in a recycled folder", L"$R2\\inner.doc", false, false},
                          {"a cancel", nullptr, true, false}};
    const std::wstring marker = L"marker-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring bin = OwnBin(scratch.Path());
    const std::wstring keptLine = L"[File] Recycle Bin not emptied: what could not be shredded stays in it.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker shows whether the bin was emptied; the walk is not told of it.
        WriteFileBytes(scratch / marker, "recycled");
        ASSERT_TRUE(Recycle(scratch / marker));
        for (const wchar_t* name : {L"$R1.doc", L"$I1.doc", L"$R2\\inner.doc", L"$I2"})
            WriteWithFolder(bin + L"\\" + name, "secret");
        UniqueFile holder;
        if (c.held)
            holder.reset(CreateFileW((bin + L"\\" + c.held).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
        log.written.clear();
        const RecycleBinPlaces places{.driveRoots = {scratch.Path()}, .listItems = ListedAsWindowsDoes(bin)};
        TrackTargets targets{.engine = &engine, .shredRecycleBinItems = [&] {
                                 const bool shredded = ShredRecycleBin(engine, places);
                                 CancelRequested = c.cancel;
                                 return shredded;
                             }};
        PerformTrack(FindTrack(L"windows.recycle-bin")->id, targets);
        CancelRequested = false;

        EXPECT_EQ(Lists(RecycleBinParsingNames(), marker), !c.emptied);
        if (c.held) {
            EXPECT_EQ(ReadFileBytes(bin + L"\\" + c.held), "secret");
        }
        const std::vector<std::wstring> lines = log.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), keptLine), c.held ? 1 : 0);
        holder.reset();
        engine.EmptyRecycleBin();
        RemoveTree(bin);
        MakeFolder(bin);
    }
}

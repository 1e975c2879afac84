#include <windows.h>
#include <shellapi.h>

#include <gmock/gmock.h>

#include <algorithm>

#include "ShreddingFixture.h"
#include "common/Sandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "erase/RecycleBin.h"
#include "erase/Tracks.h"
#include "support/Handles.h"
#include "support/Paths.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

class RecycleBinTest : public ShreddingTest {
protected:
    ScratchFolder scratch;
};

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

}  // namespace

// The shell of Wine lists the bin's items without their paths, so the items are handed over here as the
// shell of Windows gives them: the full paths of what the bin holds.
TEST_F(RecycleBinTest, TheBinsFilesAreShreddedAndItsFoldersEmptied) {
    const std::wstring bin = scratch / L"Bin";
    // Names that differ only in case are one name to the file system: each lies in a folder of its own.
    for (const wchar_t* folder : {L"1", L"2", L"3", L"4", L"$R2\\Sub"}) MakeFolder(bin + L"\\" + folder);
    for (const wchar_t* name : {L"1\\INFO2", L"2\\info2", L"3\\desktop.ini", L"4\\Desktop.ini", L"$R1.doc",
                                L"$R2\\a.txt", L"$R2\\Sub\\b.txt"})
        WriteFileBytes(bin + L"\\" + name, "recycled");
    SetFileAttributesW((bin + L"\\$R1.doc").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(CreateHardLinkW((scratch / L"witness").c_str(), (bin + L"\\$R1.doc").c_str(), nullptr));
    // A recycled link to a folder: what it points to is not the bin's.
    MakeFolder(scratch / L"Elsewhere");
    WriteFileBytes(scratch / L"Elsewhere\\precious.doc", "keep me");
    ASSERT_TRUE(MakeHostSymlink(scratch / L"Elsewhere", bin + L"\\$R3"));

    Snapshot before = SnapshotFolder(bin);
    ShredRecycleBinItems(engine, {bin + L"\\1\\INFO2", bin + L"\\2\\info2", bin + L"\\3\\desktop.ini",
                                  bin + L"\\4\\Desktop.ini", bin + L"\\$R1.doc", bin + L"\\$R2", bin + L"\\$R3",
                                  bin + L"\\$R4.gone"});
    SnapshotDifference difference = Compare(before, SnapshotFolder(bin));
    RemoveHostSymlink(bin + L"\\$R3");

    EXPECT_THAT(difference.removed, UnorderedElementsAreArray({L"F 2\\info2", L"F 4\\Desktop.ini", L"F $R1.doc",
                                                               L"F $R2\\a.txt", L"F $R2\\Sub\\b.txt", L"D $R2\\Sub"}));
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(difference.changed, IsEmpty());
    // The recycled name of a file that has another name goes; the content is the other name's and stays.
    EXPECT_EQ(ReadFileBytes(scratch / L"witness"), "recycled");
    EXPECT_EQ(ReadFileBytes(scratch / L"Elsewhere\\precious.doc"), "keep me");
}

TEST_F(RecycleBinTest, TheShellsListingIsTakenAsItIsNowAndTheEngineEmptiesTheBin) {
    const std::wstring name = L"recycled-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    WriteFileBytes(scratch / name, "recycled");
    ASSERT_TRUE(Recycle(scratch / name));
    // Each item is taken with its path only where the shell gives a full one (Wine gives the bare name).
    const std::vector<std::wstring> paths = RecycleBinItemPaths();
    int items = 0;
    for (const auto& parsing : RecycleBinParsingNames()) {
        if (!Lists({parsing}, name)) continue;
        ++items;
        const bool taken = std::find(paths.begin(), paths.end(), parsing) != paths.end();
        EXPECT_EQ(taken, IsFullPath(parsing)) << testing::PrintToString(parsing);
    }
    EXPECT_EQ(items, 1);

    // Where the shell gives only the item's name, a file of that name in the current folder is not the bin's.
    WriteFileBytes(scratch / name, "not recycled");
    {
        CurrentFolderScope current(scratch.Path());
        ShredRecycleBinItems(engine, RecycleBinItemPaths());
    }
    EXPECT_EQ(ReadFileBytes(scratch / name), "not recycled");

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
        const wchar_t* held;  // the item another program holds, if any
        bool cancel;          // raised as the shredding ends
        bool emptied;
    };
    const Case cases[] = {{"everything shredded", nullptr, false, true},
                          {"a held file", L"$R1.doc", false, false},
                          {"a held file in a recycled folder", L"$R2\\inner.doc", false, false},
                          {"a cancel", nullptr, true, false}};
    const std::wstring marker = L"marker-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring bin = scratch / L"Bin";
    const std::wstring keptLine = L"[File] Recycle Bin not emptied: what could not be shredded stays in it.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker shows whether the bin was emptied.
        WriteFileBytes(scratch / marker, "recycled");
        ASSERT_TRUE(Recycle(scratch / marker));
        MakeFolder(bin + L"\\$R2");
        for (const wchar_t* name : {L"$R1.doc", L"$R2\\inner.doc"}) WriteFileBytes(bin + L"\\" + name, "secret");
        UniqueFile holder;
        if (c.held)
            holder.reset(CreateFileW((bin + L"\\" + c.held).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
        log.written.clear();
        TrackTargets targets{.engine = &engine, .shredRecycleBinItems = [&] {
                                 const bool shredded = ShredRecycleBinItems(engine, {bin + L"\\$R1.doc", bin + L"\\$R2"});
                                 CancelRequested = c.cancel;
                                 return shredded;
                             }};
        PerformTrack(FindTrack(L"windows.recycle-bin")->id, targets);
        CancelRequested = false;

        EXPECT_EQ(Lists(RecycleBinParsingNames(), marker), !c.emptied);
        if (c.held) EXPECT_EQ(ReadFileBytes(bin + L"\\" + c.held), "secret");
        const std::vector<std::wstring> lines = log.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), keptLine), c.held ? 1 : 0);
        holder.reset();
        engine.EmptyRecycleBin();
    }
}

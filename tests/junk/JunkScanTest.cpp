// The junk scan without a window: which files it finds, where it never goes, and how it stops.
#include <gtest/gtest.h>

#include <thread>

#include "common/Sandbox.h"
#include "junk/JunkFilters.h"
#include "junk/JunkScan.h"
#include "support/Paths.h"
#include "support/TextCase.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Runs one scan on the calling thread and returns its hits in the order the walk reported them.
// Tests compare the whole vector, so an extra or repeated hit fails them just as a missing one
// does.
std::vector<std::wstring> ScanPaths(const std::vector<std::wstring>& roots, const std::vector<std::wstring>& masks) {
    TJunkScan scan;
    scan.Roots = roots;
    scan.Masks = masks;
    std::vector<std::wstring> found;
    scan.OnFound = [&](const TJunkFile& file) { found.push_back(file.Path); };
    scan.Run();
    return found;
}

}  // namespace

// Row n of the table belongs to filter n of DefaultFilters(). A filter inserted in the middle
// therefore needs its pair of names inserted at the same place, or every later row is tested
// against the wrong mask.
TEST(JunkScan, EachDefaultMaskFindsItsNameAndNotANearMiss) {
    struct Case {
        const wchar_t *match, *nearMiss;
    } cases[54] = {
        {L"~doc.txt", L"~doc"},          {L"SYSTEM.1ST", L"system.1s"},     {L"suhdlog.dat", L"suhdlog.da"},
        {L"scandisk.log", L"scandisk.lo"}, {L"twain001.mtx", L"twain01.mtx"}, {L"modemdet.txt", L"modemdet.tx"},
        {L"iebak.dat", L"iebak.da"},       {L"ffastun.ffl", L"ffastun"},      {L"chklist.ms", L"chklist"},
        {L"anti-vir.dat", L"anti-vir.da"}, {L"0001.nch", L"1001.nch"},        {L"a.~mp", L"a~.mp"},
        {L"x.___", L"x.__"},               {L"x._detmp", L"x.detmp"},         {L"x._dd", L"x.dd"},
        {L"x.^", L"x^"},                   {L"doc.wbk", L"doc.wbk1"},         {L"a.TMP", L"a.tmp.txt"},
        {L"a.temp", L"a.tem"},             {L"a.syd", L"a.sy"},               {L"a.spc", L"a.sp"},
        {L"boot.sdi", L"a.sd"},            {L"a.prv", L"a.pr"},               {L"a.old", L"a.ol"},
        {L"a.nu3", L"a.nu"},               {L"a.nav", L"a.na"},               {L"a.ms", L"a.m"},
        {L"a.gid", L"a.gi"},               {L"a.fts", L"a.ft"},               {L"a.ftg", L"a.ftgx"},
        {L"a.fnd", L"a.fn"},               {L"a.err", L"a.er"},               {L"a.db$", L"a.db"},
        {L"a.cpy", L"a.cp"},               {L"a.chk", L"a.ch"},               {L"a.bak", L"a.ba"},
        {L"a.d~c", L"a.~dc"},              {L"a.do~", L"a.d~"},               {L"a.d$c", L"a.$dc"},
        {L"a.---", L"a.--"},               {L"a.$db", L"a.db"},               {L"a.$$$", L"a.$$"},
        {L"pspbrwse.jbf", L"pspbrwse.jb"}, {L"x__ofidx1.ffa", L"x_ofidx1.ffa"}, {L"mscreate.dir", L"mscreate.di"},
        {L"a.cdr_", L"a.cdr"},             {L"a.wlg", L"a.wl"},               {L"a.xlk", L"a.xl"},
        {L"a.da0", L"a.da"},               {L"icq2003.log", L"icq2003.txt"},  {L"thumbs.db", L"thumbs.db1"},
        {L"x._mp", L"x.mp"},               {L"x.$a", L"x.a"},                 {L"zalog2024.txt", L"zlog2024.txt"},
    };
    ScratchFolder scratch;
    std::vector<TJunk> filters = DefaultFilters();
    // Stops here when the number of filters changes: a longer list would read past the end of the
    // 54 cases below, and a shorter one would leave rows untested.
    ASSERT_EQ(filters.size(), 54u);
    for (size_t row = 0; row < filters.size(); ++row) {
        // Each row gets its own folder as scan root, so its mask is tried on just these two names
        // and not on names written for other rows.
        std::wstring folder = scratch / std::to_wstring(row + 1);
        MakeFolder(folder);
        WriteFileBytes(folder + L"\\" + cases[row].match, "x");
        WriteFileBytes(folder + L"\\" + cases[row].nearMiss, "x");
        // The expected list has one entry, so the near miss fails the row by turning up as a
        // second hit.
        EXPECT_EQ(ScanPaths({folder}, {filters[row].Mask}),
                  std::vector<std::wstring>{folder + L"\\" + cases[row].match})
            << "row " << row + 1 << " " << filters[row].Mask;
    }
}

// Only * and ? act as wildcards. If brackets made a set of characters, "[old]*.txt" would take
// letter.txt and o.txt, which start with l and o, and "[a-z].tmp" would take b.tmp. In "?old]*"
// the ? stands for the opening bracket of "[old]notes.txt".
TEST(JunkScan, BracketsInAMaskAreCharactersOfTheName) {
    struct Case {
        const wchar_t* mask;
        std::vector<std::wstring> found;
    } cases[] = {
        {L"[old]*.txt", {L"[old]notes.txt"}},
        {L"[a-z].tmp", {L"[a-z].tmp"}},
        {L"*[!0]*", {L"x[!0].log"}},
        {L"?old]*", {L"[old]notes.txt"}},
    };
    ScratchFolder scratch;
    for (const wchar_t* name : {L"[old]notes.txt", L"letter.txt", L"o.txt", L"[a-z].tmp", L"b.tmp", L"x[!0].log", L"x1.log"})
        WriteFileBytes(scratch / name, "x");
    for (const auto& c : cases) {
        std::vector<std::wstring> expected;
        for (const std::wstring& name : c.found) expected.push_back(scratch / name);
        EXPECT_EQ(ScanPaths({scratch.Path()}, {c.mask}), expected) << testing::PrintToString(std::wstring(c.mask));
    }
}

// An empty mask list means no file, not every file. The window depends on this when all its
// filters are unchecked.
TEST(JunkScan, WithoutMasksNothingIsFound) {
    ScratchFolder scratch;
    WriteFileBytes(scratch / L"a.tmp", "x");
    EXPECT_TRUE(ScanPaths({scratch.Path()}, {}).empty());
}

TEST(JunkScan, AFolderLinkIsNeverEnteredNorListed) {
    ScratchFolder scratch, elsewhere;
    MakeFolder(scratch / L"sub");
    WriteFileBytes(scratch / L"sub\\own.tmp", "mine");
    WriteFileBytes(elsewhere / L"target.tmp", "keep");
    ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), scratch / L"sub\\link"));
    // Separates a failed setup from a failed scan: the result below proves something only if the
    // entry really is seen as a link.
    ASSERT_TRUE(IsLink(scratch / L"sub\\link"));
    // Had the link been entered, sub\link\target.tmp would be a second hit.
    EXPECT_EQ(ScanPaths({scratch.Path()}, {L"*.tmp"}), std::vector<std::wstring>{scratch / L"sub\\own.tmp"});
    // Locals are destroyed in reverse order, so without this line the link would still stand in
    // scratch when elsewhere, its target, goes out of scope.
    RemoveHostSymlink(scratch / L"sub\\link");
}

// The rule about links applies to what the walk meets, not to the root the caller names. The hit
// is reported under the link's own name, scratch\root, and not under the folder it leads to. The
// second link, "deeper", lies below that root and must stay closed, so beyond.tmp is not found.
TEST(JunkScan, ARootThatIsALinkIsWalkedAsNamedAndNoLinkBelowItIsEntered) {
    ScratchFolder scratch, elsewhere, further;
    MakeFolder(elsewhere / L"inner");
    WriteFileBytes(elsewhere / L"inner\\there.tmp", "x");
    WriteFileBytes(further / L"beyond.tmp", "keep");
    ASSERT_TRUE(MakeHostSymlink(elsewhere.Path(), scratch / L"root"));
    ASSERT_TRUE(MakeHostSymlink(further.Path(), elsewhere / L"inner\\deeper"));
    ASSERT_TRUE(IsLink(scratch / L"root"));
    EXPECT_EQ(ScanPaths({scratch / L"root"}, {L"*.tmp"}), std::vector<std::wstring>{scratch / L"root\\inner\\there.tmp"});
    // A scan above the link still leaves it alone.
    EXPECT_TRUE(ScanPaths({scratch.Path()}, {L"*.tmp"}).empty());
    // The inner link is removed through its real folder while that still exists, then the outer
    // one.
    RemoveHostSymlink(elsewhere / L"inner\\deeper");
    RemoveHostSymlink(scratch / L"root");
}

TEST(JunkScan, TheSystemFoldersAtADrivesRootAndTheWindowsFolderAreLeftAlone) {
    // The real drive C: of the test machine, with the real Windows folder; the folders made here are removed.
    std::wstring own = L"C:\\sweepora-junk-" + std::to_wstring(GetCurrentProcessId());
    // The process id keeps the name from meeting files of another run. The full name is used as
    // the mask, so other files on the drive don't count as hits.
    std::wstring marker = L"sweepora-junk-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // Remembers just the folders this test had to create, so that the cleanup never removes one
    // the machine already had.
    std::vector<std::wstring> made;
    for (const wchar_t* name : {L"System Volume Information", L"$Recycle.Bin", L"Recovery", L"Boot"}) {
        std::wstring folder = std::wstring(L"C:\\") + name;
        if (!FolderExists(folder)) {
            MakeFolder(folder);
            made.push_back(folder);
        }
        WriteFileBytes(folder + L"\\" + marker, "x");
    }
    // The same name one level down: the skip must depend on the folder's place at the drive's
    // root, not on its name alone.
    MakeFolder(own + L"\\Recovery");
    WriteFileBytes(own + L"\\Recovery\\" + marker, "x");  // only the drive's own Recovery is skipped
    std::wstring windows = L"C:\\windows\\" + marker;
    WriteFileBytes(windows, "x");

    // However the drive's root is spelt, what is skipped stays skipped.
    for (const wchar_t* root : {L"C:\\", L"c:\\.\\", L"\\\\?\\C:\\", L"C:\\users\\..", L"C:\\\\users\\..\\"}) {
        std::vector<std::wstring> found = ScanPaths({root}, {marker});
        // Exactly one hit checks both sides. None would mean the drive was not walked properly,
        // and more would mean that one of the skipped folders was entered.
        ASSERT_EQ(found.size(), 1u) << ToUtf8(root);
        EXPECT_TRUE(SameText(found[0], own + L"\\Recovery\\" + marker)) << ToUtf8(found[0]);
    }

    DeleteFileW(windows.c_str());
    RemoveTree(own);
    for (const wchar_t* name : {L"System Volume Information", L"$Recycle.Bin", L"Recovery", L"Boot"})
        DeleteFileW((std::wstring(L"C:\\") + name + L"\\" + marker).c_str());
    for (const std::wstring& folder : made) RemoveTree(folder);
}

TEST(JunkScan, ARootInsideASkippedFolderIsNotWalkedHoweverItIsSpelt) {
    // The real Windows folder of the test machine; the file and link made here are removed.
    std::wstring marker = L"sweepora-root-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    std::wstring inside = L"C:\\windows\\temp\\" + marker;
    MakeFolder(L"C:\\windows\\temp");
    WriteFileBytes(inside, "x");
    ScratchFolder scratch;
    ASSERT_TRUE(MakeHostSymlink(L"C:\\windows\\temp", scratch / L"to-temp"));
    for (const std::wstring& root : std::vector<std::wstring>{L"C:\\Windows\\Temp", L"C:\\Windows\\..\\Windows\\Temp", L"c:\\WINDOWS\\\\temp\\",
                                    L"\\\\?\\C:\\windows\\temp", L"C:\\Windows", scratch / L"to-temp"})
        EXPECT_TRUE(ScanPaths({root}, {marker}).empty()) << ToUtf8(root);
    RemoveHostSymlink(scratch / L"to-temp");
    DeleteFileW(inside.c_str());
}

TEST(JunkScan, StopEndsTheWalkAtOnceAndLeavesTheRemainingRoots) {
    ScratchFolder first, second;
    // One hit per folder, so 37 hits of the first root are still ahead when the third one asks for
    // the stop.
    for (int folder = 0; folder < 40; ++folder) {
        MakeFolder(first / std::to_wstring(folder));
        WriteFileBytes(first / (std::to_wstring(folder) + L"\\a.tmp"), "x");
    }
    WriteFileBytes(second / L"b.tmp", "x");

    TJunkScan scan;
    scan.Roots = {first.Path(), second.Path()};
    scan.Masks = {L"*.tmp"};
    int found = 0, ticksAfterStop = 0;
    scan.OnFound = [&](const TJunkFile& file) {
        ++found;
        EXPECT_NE(file.Path, second / L"b.tmp");
        // The join makes sure that the request is in place before the callback returns, which is
        // why exactly 3 hits can be expected below. Stop() must not wait for the walk to end,
        // because the walk is waiting in this callback.
        if (found == 3) std::thread([&scan] { scan.Stop(); }).join();  // from another thread
    };
    // StopRequested() adds 0 or 1, so this counts the ticks that came after the request.
    scan.OnTick = [&] { ticksAfterStop += scan.StopRequested(); };
    scan.Run();
    EXPECT_EQ(found, 3);
    // One tick is allowed for the step the walk was in when the request came.
    EXPECT_LE(ticksAfterStop, 1);
    // The request stays set after Run() has returned, so a caller can still tell a stopped scan
    // from a finished one.
    EXPECT_TRUE(scan.StopRequested());
}

TEST(JunkScan, EveryFoundFileCarriesItsDirectoryEntrysSizeAndTime) {
    ScratchFolder scratch;
    // The size needs more than 32 bits: cut to the low half, 5,000,000,000 would read as
    // 705,032,704. The file is sparse, so the test does not have to write that many bytes.
    MakeSparseFile(scratch / L"big.tmp", 5'000'000'000LL);
    TJunkScan scan;
    scan.Roots = {scratch.Path()};
    // The mask is in capitals and the file name is not, so the hit also shows that case is
    // ignored.
    scan.Masks = {L"*.TMP"};
    std::vector<TJunkFile> found;
    scan.OnFound = [&](const TJunkFile& file) { found.push_back(file); };
    scan.Run();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Size, 5'000'000'000ULL);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(found[0].Path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&found[0].LastWriteTime, &data.ftLastWriteTime), 0);
}

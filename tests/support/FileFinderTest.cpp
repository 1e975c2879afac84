/*
 * Runs TFileFinder over a small folder tree on disk and checks which entries it reports, which it
 * leaves out and when a search fails. The fixture builds the tree before each test; the test then
 * sets the finder's fields and calls FindAll for the whole list, or Search with OnFound to count
 * entries as they come. Relative and Position turn full paths into short names to look up, so most
 * checks do not depend on the order of siblings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Sandbox.h"
#include "support/FileFinder.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class FileFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(scratch / L"sub\\deeper");
        MakeFolder(scratch / L"hidden");
        WriteFileBytes(scratch / L"a.lnk", "a");
        WriteFileBytes(scratch / L"b.txt", "b");
        WriteFileBytes(scratch / L"sub\\c.LNK", "c");
        WriteFileBytes(scratch / L"sub\\deeper\\d.lnk", "d");
        WriteFileBytes(scratch / L"hidden\\e.lnk", "e");
        // Hidden but not system: the hidden attribute alone is enough for SkipHiddenSystemFolders
        // to pass this folder by.
        SetFileAttributesW((scratch / L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesW((scratch / L"b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }

    // Cuts off the scratch path and the backslash after it. Each item has to lie below that
    // folder: for the folder itself, substr would start past the end and throw.
    std::vector<std::wstring> Relative(const std::vector<TFoundItem>& items) {
        std::vector<std::wstring> names;
        for (const auto& item : items) names.push_back(item.Path.substr(scratch.Path().size() + 1));
        return names;
    }
    // A missing name gives list.size(), so a smaller result means present and an equal one absent.
    // Comparing two positions proves an order only once both names are known to be there.
    static size_t Position(const std::vector<std::wstring>& list, const std::wstring& name) {
        return static_cast<size_t>(std::find(list.begin(), list.end(), name) - list.begin());
    }

    ScratchFolder scratch;
};

}  // namespace

TEST_F(FileFinderTest, ListsEverythingWithEachFolderBeforeWhatIsBelowIt) {
    TFileFinder finder;
    finder.RootPath = scratch.Path();
    auto found = Relative(finder.FindAll());
    std::vector<std::wstring> expected = {L"a.lnk",        L"b.txt",       L"sub",        L"hidden",
                                          L"sub\\c.LNK",   L"sub\\deeper", L"hidden\\e.lnk",
                                          L"sub\\deeper\\d.lnk"};
    // An equal count, with each of the eight different names found, means exactly these entries
    // and none twice. The order written in expected is not itself checked.
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& name : expected) EXPECT_LT(Position(found, name), found.size()) << testing::PrintToString(name);
    // Every entry of a folder comes before the entries of its subfolders; a folder before its contents.
    for (const auto& rootEntry : {L"a.lnk", L"b.txt", L"sub", L"hidden"})
        EXPECT_LT(Position(found, rootEntry), Position(found, L"sub\\c.LNK"));
    EXPECT_LT(Position(found, L"sub\\deeper"), Position(found, L"sub\\deeper\\d.lnk"));
}

TEST_F(FileFinderTest, MasksSelectFilesWhileFoldersAreStillWalked) {
    TFileFinder finder;
    finder.RootPath = scratch.Path();
    finder.FileMasks = SplitMasks(L"*.lnk");
    // Leaving folders out of the result must not stop the walk: d.lnk lies two levels down and is
    // still expected.
    finder.ListFolders = false;
    finder.SkipHiddenSystemFolders = true;
    auto found = Relative(finder.FindAll());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{L"a.lnk", L"sub\\c.LNK", L"sub\\deeper\\d.lnk"}));

    // The finder is used again, so a second call must start a new list, not add to the first.
    finder.IncludeSubfolders = false;
    EXPECT_EQ(Relative(finder.FindAll()), std::vector<std::wstring>{L"a.lnk"});
}

// A listed name that is not one name is neither reported nor entered; the finder tells of it where it
// would have reported the entry, with the folder it was listed in.
TEST_F(FileFinderTest, ANameThatIsNotOneNameIsOnlyToldOf) {
    // Read as part of a path, the first name would lead from sub up to the b.txt in the root, and
    // the second would mean a stream of c.lnk.
    ASSERT_TRUE(MakeHostFile(scratch.Path() + L"\\sub", L"..\\b.txt", "odd"));
    ASSERT_TRUE(MakeHostFile(scratch.Path() + L"\\sub", L"c.lnk:x", "odd"));
    struct Case {
        const wchar_t* masks;
        std::vector<std::wstring> told;
    };
    // Masks apply to these names too: *.txt takes only ..\b.txt, and *.lnk takes neither, as
    // c.lnk:x does not end in .lnk.
    const Case cases[] = {{L"", {L"..\\b.txt", L"c.lnk:x"}}, {L"*.txt", {L"..\\b.txt"}}, {L"*.lnk", {}}};
    for (const Case& c : cases) {
        TFileFinder finder;
        finder.RootPath = scratch.Path();
        finder.FileMasks = SplitMasks(c.masks);
        std::vector<std::wstring> told;
        finder.OnUnusable = [&](const TUnusableEntry& entry) {
            EXPECT_EQ(entry.Folder, scratch / L"sub");
            told.push_back(entry.Name);
        };
        auto found = Relative(finder.FindAll());
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, c.told) << testing::PrintToString(c.masks);
        for (const wchar_t* joined : {L"sub\\..\\b.txt", L"sub\\c.lnk:x"})
            EXPECT_EQ(Position(found, joined), found.size()) << testing::PrintToString(joined);
    }
}

TEST_F(FileFinderTest, NeverEntersAFolderLink) {
    ScratchFolder outside;
    WriteFileBytes(outside / L"target.lnk", "t");
    ASSERT_TRUE(MakeHostSymlink(outside.Path(), scratch / L"sub\\link"));
    TFileFinder finder;
    finder.RootPath = scratch.Path();
    auto items = finder.FindAll();
    // Removed before the checks, because a failing ASSERT returns at once and would leave the link
    // in the tree.
    RemoveHostSymlink(scratch / L"sub\\link");
    auto link = std::find_if(items.begin(), items.end(), [](const TFoundItem& i) { return i.IsLink; });
    ASSERT_NE(link, items.end());
    EXPECT_EQ(link->Path, scratch / L"sub\\link");
    EXPECT_TRUE(link->IsFolder());
    for (const auto& item : items) EXPECT_EQ(item.Path.find(L"target.lnk"), std::wstring::npos);
}

// A root that is itself a link is walked: it is the folder the caller names (a user's Temp folder may be a
// junction on purpose). Links below it are still never entered.
TEST_F(FileFinderTest, ARootThatIsALinkIsWalkedAndTheLinksBelowItAreNot) {
    ScratchFolder outside;
    WriteFileBytes(outside / L"beyond.lnk", "b");
    ASSERT_TRUE(MakeHostSymlink(outside.Path(), scratch / L"sub\\link"));
    ScratchFolder holder;
    const std::wstring root = holder / L"root";
    ASSERT_TRUE(MakeHostSymlink(scratch.Path(), root));
    TFileFinder finder;
    finder.RootPath = root;
    auto items = finder.FindAll();
    RemoveHostSymlink(root);
    RemoveHostSymlink(scratch / L"sub\\link");
    std::vector<std::wstring> names;
    // Paths begin with the root as the caller gave it, not with the link's target, so Relative,
    // which cuts by the scratch path, would not fit here.
    for (const auto& item : items) names.push_back(item.Path.substr(root.size() + 1));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.lnk", L"b.txt", L"hidden", L"hidden\\e.lnk", L"sub",
                                                L"sub\\c.LNK", L"sub\\deeper", L"sub\\deeper\\d.lnk",
                                                L"sub\\link"}));
}

// An empty root is no folder at all: it is never read as the current folder or the current drive's root.
TEST_F(FileFinderTest, AnEmptyRootFindsNothing) {
    ScratchDrive drive;
    ASSERT_TRUE(drive.Ready());
    WriteFileBytes(drive.Folder() / L"bait.lnk", "x");
    // RootPath stays unset while the current folder is on the drive that holds bait.lnk, so a
    // search that fell back to either would have something to report.
    CurrentFolderScope current(drive.Root());
    TFileFinder finder;
    int reported = 0;
    finder.OnFound = [&](const TFoundItem&) { ++reported; };
    EXPECT_FALSE(finder.Search());
    EXPECT_EQ(reported, 0);
}

TEST_F(FileFinderTest, AbortEndsTheSearchAndAMissingRootFails) {
    TFileFinder finder;
    finder.RootPath = scratch.Path();
    int reported = 0;
    finder.OnFound = [&](const TFoundItem&) {
        // The tree holds eight entries, yet the count must stay at 2: no entry is reported after
        // Abort, and Search returns false.
        if (++reported == 2) finder.Abort();
    };
    EXPECT_FALSE(finder.Search());
    EXPECT_EQ(reported, 2);

    finder.RootPath = scratch / L"missing";
    reported = 0;
    EXPECT_FALSE(finder.Search());
    EXPECT_EQ(reported, 0);
}

TEST_F(FileFinderTest, FindsUnicodeNamesBelowTheOldPathLimit) {
    std::wstring deep = scratch.Path();
    // Four names of 70 characters, each with its backslash, add 284 to the scratch path, which
    // alone is more than MAX_PATH (260).
    for (int level = 0; level < 4; ++level) deep += L"\\" + std::wstring(70, static_cast<wchar_t>(L'k' + level));
    std::wstring longForm = L"\\\\?\\" + deep;
    std::wstring walk = L"\\\\?\\" + scratch.Path();
    for (int level = 0; level < 4; ++level) {
        walk += L"\\" + std::wstring(70, static_cast<wchar_t>(L'k' + level));
        CreateDirectoryW(walk.c_str(), nullptr);
    }
    std::wstring name = L"\u65e5\u672c\u8a9e \u00fc\u00df \U0001F600.lnk";
    WriteFileBytes(longForm + L"\\" + name, "x");
    ASSERT_GT((deep + L"\\" + name).size(), static_cast<size_t>(MAX_PATH));

    TFileFinder finder;
    finder.RootPath = scratch.Path();
    finder.FileMasks = SplitMasks(L"*.LNK");
    finder.ListFolders = false;
    auto found = finder.FindAll();
    EXPECT_NE(std::find_if(found.begin(), found.end(), [&](const TFoundItem& i) { return i.Path == deep + L"\\" + name; }),
              found.end());
}

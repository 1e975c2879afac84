/*
 * Runs the event-driven file search on scratch folders and checks what its filters let through.
 * Each test makes its files, sets options, masks or filters on a search object, and calls the
 * fixture's Execute, which connects the events, runs the search and returns what they delivered as
 * one SearchRun. Reported paths are made relative to the root, so expectations do not depend on
 * where the scratch folder lies. The tests cover walking order, attributes, names, dates, sizes,
 * failing roots and links.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Sandbox.h"
#include "support/EasyFileSearch.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

struct SearchRun {
    bool result = false;
    std::vector<std::wstring> found;  // paths relative to the root
    std::vector<std::wstring> folders;
    TStatistics stats;
    int statisticsEvents = 0;
};

class FileSearchTest : public ::testing::Test {
protected:
    // The handlers refer to the local run and to root, so they are good only during this call. A
    // search object may be run again, but through this method, which connects them afresh.
    SearchRun Execute(TEasyFileSearch& search, const std::wstring& root) {
        SearchRun run;
        search.SetRootPath(root);
        search.OnFileFound = [&](const TFileInformations& info) {
            EXPECT_EQ(info.FilePath.back(), L'\\');
            std::wstring full = info.FilePath + info.FileName;
            // The guard keeps substr within the string: a path no longer than the root and its
            // separator is kept whole, so a wrong report shows up in the comparison instead of
            // throwing.
            run.found.push_back(full.size() > root.size() + 1 ? full.substr(root.size() + 1) : full);
        };
        search.OnChangeFolder = [&](const std::wstring& folder) { run.folders.push_back(folder); };
        search.OnStatistics = [&](const TStatistics& stats) {
            run.stats = stats;
            ++run.statisticsEvents;
        };
        run.result = search.Execute();
        return run;
    }
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> list) {
        std::sort(list.begin(), list.end());
        return list;
    }
    // Sets creation, access and write time alike to noon UTC on 15 June. The middle of the year
    // keeps the year the same in every time zone. A failed ASSERT here leaves only this helper,
    // not the calling test.
    static void SetWriteTime(const std::wstring& path, WORD year) {
        SYSTEMTIME time{year, 6, 0, 15, 12, 0, 0, 0};
        FILETIME file;
        SystemTimeToFileTime(&time, &file);
        // FILE_WRITE_ATTRIBUTES is all SetFileTime needs, so the contents are not opened for
        // writing.
        HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        SetFileTime(handle, &file, &file, &file);
        CloseHandle(handle);
    }

    ScratchFolder scratch;
};

}  // namespace

TEST_F(FileSearchTest, WalksBreadthFirstReportingFoldersAndDottedNamesAtCreationSettings) {
    MakeFolder(scratch / L"one\\deep\\deeper");
    MakeFolder(scratch / L"two");
    for (const wchar_t* file : {L"a.txt", L"README", L"one\\b.txt", L"one\\deep\\c.txt", L"one\\deep\\deeper\\d.txt",
                                L"two\\e.txt"})
        WriteFileBytes(scratch / file, "x");
    TEasyFileSearch search;
    EXPECT_EQ(search.Version(), L"TEasyFileSearch v1.02");
    SearchRun run = Execute(search, scratch.Path());

    EXPECT_TRUE(run.result);
    // "*.*" wants a dot in a file's name; folders are reported whatever their names.
    EXPECT_EQ(Sorted(run.found), Sorted({L"a.txt", L"one", L"two", L"one\\b.txt", L"one\\deep", L"two\\e.txt",
                                         L"one\\deep\\c.txt", L"one\\deep\\deeper", L"one\\deep\\deeper\\d.txt"}));
    // Breadth first: nothing deeper is reported before everything less deep.
    auto depth = [](const std::wstring& path) { return std::count(path.begin(), path.end(), L'\\'); };
    EXPECT_TRUE(std::is_sorted(run.found.begin(), run.found.end(),
                               [&](const auto& a, const auto& b) { return depth(a) < depth(b); }));
    // The five folders entered are the root, one, two, one\deep and one\deep\deeper. Each holds
    // one reported file, which gives 5 for both file counts; the root is entered but not reported,
    // so only 4 directories are counted. README has no dot and is left out.
    ASSERT_EQ(run.folders.size(), 5u);
    EXPECT_EQ(run.folders[0], scratch.Path());  // the root as given, no separator added
    EXPECT_EQ(run.stats.FilesFound, 5);
    EXPECT_EQ(run.stats.FoldersWithFiles, 5);
    EXPECT_EQ(run.stats.DirectoriesFound, 4);
}

TEST_F(FileSearchTest, AttributeOptionsDecideWhichEntriesPass) {
    MakeFolder(scratch / L"folder.d");
    WriteFileBytes(scratch / L"plain.txt", "x");
    WriteFileBytes(scratch / L"hidden.txt", "x");
    WriteFileBytes(scratch / L"readonly.txt", "x");
    // FILE_ATTRIBUTE_NORMAL stands for no other mark, so this clears whatever the file was created
    // with.
    SetFileAttributesW((scratch / L"plain.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((scratch / L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((scratch / L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // Wine keeps the archive bit on every file, so which files carry it is read back.
    std::vector<std::wstring> archived;
    for (const wchar_t* name : {L"hidden.txt", L"plain.txt", L"readonly.txt"})
        if (GetFileAttributesW((scratch / name).c_str()) & FILE_ATTRIBUTE_ARCHIVE) archived.push_back(name);
    // Options add up: an entry passes when one of them fits it, as in the third row, where the
    // folder and the read-only file pass for different reasons. No file here has the system mark,
    // so the last row comes down to the archive list read back above.
    struct Case {
        std::vector<TOptionsKind> options;
        std::vector<std::wstring> expected;
    } cases[] = {
        {{okLookForAnyFile}, {L"hidden.txt", L"plain.txt", L"readonly.txt"}},
        {{okLookForHiddenFile}, {L"hidden.txt"}},
        {{okLookForReadOnlyFile, okLookForDirectory}, {L"folder.d", L"readonly.txt"}},
        {{okLookForArchiveFile, okLookForSystemFile}, archived},
    };
    for (const auto& c : cases) {
        TEasyFileSearch search;
        // The set is emptied first; otherwise the creation settings would let more entries through
        // than the row names.
        search.SearchOptions = {};
        for (auto option : c.options) search.SearchOptions.Include(option);
        SearchRun run = Execute(search, scratch.Path());
        EXPECT_EQ(Sorted(run.found), c.expected) << testing::PrintToString(c.expected);
    }
    // Windows refuses to delete a read-only file, so the mark comes off before the scratch folder
    // is cleared away.
    SetFileAttributesW((scratch / L"readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileSearchTest, NameMasksExclusionsAndTheAcceptEvent) {
    MakeFolder(scratch / L"sub");
    for (const wchar_t* file : {L"a.lnk", L"b.lnk", L"c.LNK", L"x.txt", L"sub\\d.lnk", L"sub\\e1.lnk"})
        WriteFileBytes(scratch / file, "x");
    TEasyFileSearch search;
    search.FileNames = {L"*.lnk"};
    // Traced through: a.lnk and b.lnk fall to the first exclusion and e1.lnk to the second, x.txt
    // fits no name, and c.LNK is turned down by the accept event. Only sub\d.lnk is left, and the
    // counts include only what was accepted.
    search.ExcludedFiles = {L"[ab]*", L"*[0-9].*"};
    search.OnAcceptFile = [](const TFileInformations& info) { return info.FileName != L"c.LNK"; };
    SearchRun run = Execute(search, scratch.Path());
    // The folder "sub" does not match the names, so it is not reported, but it is still walked.
    EXPECT_EQ(run.found, std::vector<std::wstring>{L"sub\\d.lnk"});
    EXPECT_EQ(run.stats.FilesFound, 1);
    EXPECT_EQ(run.stats.FoldersWithFiles, 1);
    EXPECT_EQ(run.stats.DirectoriesFound, 0);

    // Without subfolders d.lnk is out of reach, and without the event c.LNK passes, since the name
    // mask ignores case.
    search.SearchOptions.Exclude(okIncludeSubfolder);
    search.OnAcceptFile = nullptr;
    EXPECT_EQ(Execute(search, scratch.Path()).found, std::vector<std::wstring>{L"c.LNK"});
}

TEST_F(FileSearchTest, DateFilterComparesDaysByKindAndAccess) {
    WriteFileBytes(scratch / L"today.txt", "x");
    WriteFileBytes(scratch / L"old.txt", "x");
    SetWriteTime(scratch / L"old.txt", 2001);
    SYSTEMTIME noon = Today();
    noon.wHour = 13;  // the time of day does not count
    SYSTEMTIME in2000{2000, 1, 0, 1, 0, 0, 0, 0};
    // The kinds that need one date get the same day twice. Before is strict: today.txt is not
    // before today. The range from 1 January 2000 to 1 January 2002 takes in the file dated June
    // 2001 and leaves out today's.
    struct Case {
        TDateFilterKind kind;
        SYSTEMTIME first, second;
        std::vector<std::wstring> expected;
    } cases[] = {
        {dfkSame, noon, noon, {L"today.txt"}},
        {dfkBefore, noon, noon, {L"old.txt"}},
        {dfkAfter, in2000, in2000, {L"old.txt", L"today.txt"}},
        {dfkBetween, in2000, SYSTEMTIME{2002, 1, 0, 1, 0, 0, 0, 0}, {L"old.txt"}},
    };
    for (const auto& c : cases) {
        TEasyFileSearch search;
        // The date settings count only once this kind of filter is switched on.
        search.FilterKind.Include(fkFilterOnDate);
        search.DateFilterFileAccess = dfakModifiedFiles;
        search.DateFilterKind = c.kind;
        search.DateFilterFirstDate = c.first;
        search.DateFilterSecondDate = c.second;
        EXPECT_EQ(Sorted(Execute(search, scratch.Path()).found), c.expected) << c.kind;
    }
}

TEST_F(FileSearchTest, SizeFilterComparesTheLowThirtyTwoBitsAsASignedNumber) {
    WriteFileBytes(scratch / L"empty.bin", "");
    WriteFileBytes(scratch / L"ten.bin", "0123456789");
    // 3 GiB is 3221225472, which reads as -1073741824 in a signed 32-bit number; 5 GiB loses its
    // upper bits and reads as 1073741824. The files are sparse, so these sizes take up hardly any
    // disk space.
    MakeSparseFile(scratch / L"three-gib.bin", 3LL << 30);  // negative as a signed 32-bit size
    MakeSparseFile(scratch / L"five-gib.bin", 5LL << 30);   // its low 32 bits are 1 GiB
    TEasyFileSearch search;
    search.FilterKind.Include(fkFilterOnSize);
    // With the size kind and limit left as created, 0 and the negative size pass, while 10 and
    // 1073741824 do not.
    EXPECT_EQ(Sorted(Execute(search, scratch.Path()).found), Sorted({L"empty.bin", L"three-gib.bin"}));
    search.SizeFilterKind = sfkBiggerOrEqualTo;
    // ten.bin is exactly at the limit and passes, so the comparison includes equality.
    search.SizeFilterSize = 10;
    EXPECT_EQ(Sorted(Execute(search, scratch.Path()).found), Sorted({L"five-gib.bin", L"ten.bin"}));
}

TEST_F(FileSearchTest, AMissingOrEmptyRootFailsWithOneFolderEventAndZeroStatistics) {
    // The folder event comes even for a root that cannot be read and carries the text as given,
    // empty included. The statistics event still ends the run, so a listener gets its closing
    // event after a failure as well.
    for (const std::wstring& root : {scratch / L"missing", std::wstring()}) {
        TEasyFileSearch search;
        SearchRun run = Execute(search, root);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.folders, std::vector<std::wstring>{root});
        EXPECT_EQ(run.statisticsEvents, 1);
        EXPECT_EQ(run.stats.FilesFound + run.stats.FoldersWithFiles + run.stats.DirectoriesFound, 0);
    }
}

TEST_F(FileSearchTest, NeverEntersAFolderLink) {
    ScratchFolder outside;
    WriteFileBytes(outside / L"target.txt", "t");
    MakeFolder(scratch / L"sub");
    ASSERT_TRUE(MakeHostSymlink(outside.Path(), scratch / L"sub\\link"));
    TEasyFileSearch search;
    SearchRun run = Execute(search, scratch.Path());
    // Removed before the checks; the run already holds everything they look at.
    RemoveHostSymlink(scratch / L"sub\\link");
    EXPECT_TRUE(run.result);
    // The link itself is reported like a folder, but target.txt behind it is not.
    EXPECT_EQ(Sorted(run.found), Sorted({L"sub", L"sub\\link"}));
}

#include <windows.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>

#include "common/OverwriteSteps.h"
#include "common/Sandbox.h"
#include "common/WorkSeams.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/FileFinder.h"
#include "support/FolderEntries.h"
#include "support/FileOverwrite.h"
#include "support/Handles.h"
#include "support/ProgramFlags.h"
#include "support/TextCase.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;

namespace {

// Counts the progress reports, which the overwrite routines make before every block.
struct BlockCounter {
    int count = 0;
    test::WorkProgressHook hook{[this] { ++count; }};
};

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

class FileDeletionTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    TDustvane engine;
    LogRecorder log{engine};
};

}  // namespace

TEST_F(FileDeletionTest, EachWipeModeOverwritesTheWholeFileBeforeItsDelete) {
    struct Case {
        uint8_t mode;
        int passes;
        int fullBlocks;  // of the file's two blocks and a rest, over every step
    };
    const Case cases[] = {{0, 3, 6}, {0, 1, 2}, {1, 3, 12}, {2, 3, 18}, {2, 1, 6}};
    const size_t block = kOverwriteBlockSize;
    const std::string original = Pattern(2 * block + 100);
    const std::wstring file = scratch / L"victim.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " passes " << c.passes);
        WriteFileBytes(file, original);
        std::string left;
        {
            MappedView witness(file);
            ASSERT_EQ(witness.Bytes(), original);
            engine.WipeMode = c.mode;
            engine.WipePasses = c.passes;
            BlockCounter blocks;
            log.written.clear();
            // The view keeps the file from being deleted: what is left is the renamed file, and it is what
            // waits for the restart.
            EXPECT_TRUE(engine.EraseFile(file));
            EXPECT_EQ(blocks.count, c.fullBlocks);
            left = witness.Bytes();
        }
        EXPECT_FALSE(FileExists(file));
        // What stays has a meaningless name of the file's length, without its extension.
        std::vector<std::wstring> names;
        ListFolderEntries(scratch / L"*", [&](const WIN32_FIND_DATAW& entry) {
            if (entry.cFileName[0] != L'.') names.push_back(entry.cFileName);
            return true;
        });
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].size(), std::wstring(L"victim.dat").size());
        EXPECT_EQ(names[0].find(L'.'), std::wstring::npos);
        const std::wstring leftover = scratch / names[0];
        EXPECT_TRUE(MarkedForRestart(leftover));
        EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Can't Delete File" + leftover));
        EXPECT_EQ(engine.ReleasedBytes(), 0);

        ASSERT_EQ(left.size(), original.size());
        // Every mode ends with random data, the short rest included: no block repeated, nothing of the
        // original left.
        EXPECT_NE(left.substr(0, block), left.substr(block, block));
        EXPECT_NE(left.substr(2 * block), left.substr(0, 100));
        for (size_t at = 0; at < left.size(); at += 50)
            EXPECT_NE(left.substr(at, 50), original.substr(at, 50)) << "offset " << at;
        ASSERT_TRUE(DeleteFileW(leftover.c_str()));
    }
}

TEST_F(FileDeletionTest, AFileWithAnotherNameLosesOnlyThisNameInEveryMode) {
    // One name of the user's file sits in a folder that is cleaned (a cache, the Temp folder, the bin).
    const std::wstring keeper = scratch / L"the user's copy.doc", cache = scratch / L"cache";
    const std::wstring name = cache + L"\\entry.tmp", plain = cache + L"\\plain.tmp";
    WriteFileBytes(keeper, "the user's own words");
    SetFileAttributesW(keeper.c_str(), FILE_ATTRIBUTE_READONLY);
    MakeFolder(cache);
    for (uint8_t mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        ASSERT_TRUE(CreateHardLinkW(name.c_str(), keeper.c_str(), nullptr));
        WriteFileBytes(plain, "plain");
        engine.WipeMode = mode;
        log.written.clear();
        int64_t before = engine.ReleasedBytes();
        engine.DeleteFolderTree(cache, false);

        EXPECT_FALSE(FileExists(name));
        EXPECT_FALSE(FileExists(plain));
        EXPECT_THAT(log.Lines(), testing::UnorderedElementsAre(
                                     L"[File] Only this name removed, the content stays under its other names: " + name,
                                     L"[File] Deleted: " + plain));
        EXPECT_EQ(engine.ReleasedBytes() - before, 5);  // only the plain file's space was freed
        EXPECT_EQ(ReadFileBytes(keeper), "the user's own words");
        EXPECT_EQ(GetFileAttributesW(keeper.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    }
}

TEST_F(FileDeletionTest, EmptyReadOnlyAndUnicodeFilesAreErasedInEveryMode) {
    const std::wstring names[] = {L"empty.txt", L"readonly.txt", L"\u00c9t\u00e9 \u65e5\u672c \U0001F600.txt"};
    for (uint8_t mode : {0, 1, 2}) {
        engine.WipeMode = mode;
        for (const auto& name : names) {
            std::wstring file = scratch / name;
            WriteFileBytes(file, name == names[0] ? "" : "content");
            if (name == names[1])
                SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
            BlockCounter blocks;
            engine.EraseFile(file);
            EXPECT_FALSE(FileExists(file)) << "mode " << int(mode) << " " << testing::PrintToString(name);
            if (name == names[0]) {
                EXPECT_EQ(blocks.count, 0);
            }
        }
    }
}

TEST_F(FileDeletionTest, AFileHeldOpenElsewhereStaysAndIsMarkedForRestart) {
    std::wstring file = scratch / L"busy.log";
    WriteFileBytes(file, "in use");
    UniqueFile holder(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    for (uint8_t mode : {0, 2}) {
        engine.WipeMode = mode;
        log.written.clear();
        engine.EraseFile(file);
        EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Can't Delete File" + file));
        EXPECT_TRUE(FileExists(file));
        EXPECT_EQ(engine.ReleasedBytes(), 0);
    }
    EXPECT_TRUE(MarkedForRestart(file));

    log.written.clear();
    engine.DeleteFolderTree(scratch.Path(), false);
    EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Can't Delete File" + file, L"[File] Can't delete:" + file));
    // However often the file was met, Windows is asked once to delete it at its next start.
    auto pending = PendingDeletes();
    EXPECT_EQ(std::count_if(pending.begin(), pending.end(),
                            [&](const std::wstring& entry) { return entry.ends_with(file); }),
              1);
    holder.reset();
    EXPECT_EQ(ReadFileBytes(file), "in use");
}

TEST_F(FileDeletionTest, AFileThatCannotBeOpenedKeepsItsMarksAndItsOtherNamesToo) {
    // Held with delete sharing but not write: the exclusive open is refused; a hard link shares the marks.
    std::wstring file = scratch / L"held.doc", other = scratch / L"other name.doc";
    WriteFileBytes(file, "held content");
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), file.c_str(), nullptr));
    const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    SetFileAttributesW(file.c_str(), marks);
    {
        UniqueFile holder(CreateFileW(other.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(engine.EraseFile(file));
        EXPECT_EQ(GetFileAttributesW(other.c_str()) & marks, marks);
    }
    EXPECT_EQ(ReadFileBytes(file), "held content");
    EXPECT_EQ(ReadFileBytes(other), "held content");
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The erase counts a file by the size its open handle tells, as the plan does; the plan shows it without
// writing four gibibytes.
TEST_F(FileDeletionTest, SizesBeyondFourGibibytesAreCountedWhole) {
    std::wstring file = scratch / L"huge.bin";
    const int64_t size = (int64_t{1} << 32) + 100;
    MakeSparseFile(file, size);
    EXPECT_EQ(TDustvane::FileEntrySize(file), size);
    std::vector<int64_t> counted;
    engine.OnItem = [&](const EraseItem& item) { counted.push_back(item.bytes); };
    engine.Mode = EraseMode::Plan;
    engine.EraseFile(file);
    EXPECT_EQ(counted, std::vector<int64_t>{size});
    EXPECT_TRUE(FileExists(file));
}

TEST_F(FileDeletionTest, DeleteFolderTreeEmptiesOrRemovesTheFolder) {
    for (bool removeFolder : {false, true}) {
        std::wstring root = scratch / (removeFolder ? L"removed" : L"kept");
        MakeFolder(root + L"\\one\\two");
        MakeFolder(root + L"\\hidden");
        WriteFileBytes(root + L"\\a.txt", "aa");
        WriteFileBytes(root + L"\\one\\b \u00fc\u00df.txt", "bbb");
        WriteFileBytes(root + L"\\one\\two\\c", "c");
        WriteFileBytes(root + L"\\hidden\\d.sys", "dddd");
        SetFileAttributesW((root + L"\\hidden\\d.sys").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                                      FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW((root + L"\\hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        // A branch deeper than the old 260-character limit, reached only in the long form.
        std::wstring deep = L"\\\\?\\" + root;
        for (int level = 0; level < 4; ++level) {
            deep += L"\\" + std::wstring(70, static_cast<wchar_t>(L'p' + level));
            ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
        }
        WriteFileBytes(deep + L"\\deep \u65e5\u672c.txt", "eeeee");
        // Windows allows a name that ends in a dot or a blank only in the long form.
        WriteFileBytes(L"\\\\?\\" + root + L"\\one\\ends with a dot.", "ffffff");

        int64_t before = engine.ReleasedBytes();
        engine.WipeMode = 1;
        engine.DeleteFolderTree(root, removeFolder);
        EXPECT_EQ(FolderExists(root), !removeFolder);
        EXPECT_FALSE(FileExists(deep + L"\\deep \u65e5\u672c.txt"));
        if (!removeFolder) {
            WIN32_FIND_DATAW entry;
            HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &entry);
            int entries = 0;
            if (find != INVALID_HANDLE_VALUE) {
                do ++entries;
                while (FindNextFileW(find, &entry));
                FindClose(find);
            }
            EXPECT_EQ(entries, 2);  // "." and ".." only
        }
        EXPECT_EQ(engine.ReleasedBytes() - before, 2 + 3 + 1 + 4 + 5 + 6);
    }
    EXPECT_EQ(std::count_if(log.written.begin(), log.written.end(),
                            [](const RecordedLine& line) { return line.text.rfind(L"[File] Deleted: ", 0) == 0; }),
              12);
}

TEST_F(FileDeletionTest, AFolderLinkInsideATreeIsNeverFollowed) {
    ScratchFolder outside;
    MakeFolder(outside / L"inner");
    WriteFileBytes(outside / L"precious.doc", "keep me");
    WriteFileBytes(outside / L"inner\\also.doc", "and me");
    std::wstring root = scratch / L"tree";
    MakeFolder(root + L"\\sub");
    WriteFileBytes(root + L"\\sub\\junk.tmp", "junk");
    ASSERT_TRUE(MakeHostSymlink(outside.Path(), root + L"\\sub\\link"));

    for (uint8_t mode : {1, 0}) {
        engine.WipeMode = mode;
        engine.DeleteFolderTree(root, true);
        EXPECT_EQ(ReadFileBytes(outside / L"precious.doc"), "keep me");
        EXPECT_EQ(ReadFileBytes(outside / L"inner\\also.doc"), "and me");
        EXPECT_FALSE(FileExists(root + L"\\sub\\junk.tmp"));
    }
    // Windows removes the link itself; Wine cannot remove a folder link, so there the folders holding it stay.
    RemoveHostSymlink(root + L"\\sub\\link");
    engine.DeleteFolderTree(root, true);
    EXPECT_FALSE(FolderExists(root));
    EXPECT_EQ(ReadFileBytes(outside / L"precious.doc"), "keep me");
}

TEST_F(FileDeletionTest, ADeepTreeIsErasedOnASmallStack) {
    // Wine reaches a file through its full host path (at most 4,096 bytes under Linux) and looks at every
    // folder above it on the way, so a few hundred levels must do here; the erase runs on a thread whose
    // stack would not hold a walk that recursed once per level.
    const std::wstring root = scratch / L"deep";
    MakeFolder(root);
    const int depth = 400;
    ASSERT_TRUE(MakeHostFolderChain(root, depth));
    std::wstring bottom = root;
    for (int level = 0; level < depth; ++level) bottom += L"\\d";
    bottom += L"\\bottom.txt";
    ASSERT_TRUE(FileExists(L"\\\\?\\" + bottom));

    // The walk itself keeps its work on the heap: its stack does not grow with the depth. (Wine gives every
    // thread a stack of a megabyte or more, so the small thread below alone would not show it.)
    char start;
    auto lowest = reinterpret_cast<uintptr_t>(&start);
    TFileFinder finder;
    finder.RootPath = root;
    int found = 0;
    finder.OnFound = [&](const TFoundItem&) {
        char here;
        lowest = std::min(lowest, reinterpret_cast<uintptr_t>(&here));
        ++found;
    };
    EXPECT_TRUE(finder.Search());
    EXPECT_EQ(found, depth + 1);
    EXPECT_LT(reinterpret_cast<uintptr_t>(&start) - lowest, 32u * 1024);

    struct Job {
        TDustvane& engine;
        std::wstring root;
    } job{engine, root};
    auto run = [](void* parameter) -> DWORD {
        auto& job = *static_cast<Job*>(parameter);
        job.engine.DeleteFolderTree(job.root, true);
        return 0;
    };
    UniqueKernelHandle thread(CreateThread(nullptr, 128 * 1024, run, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.get(), 600000), WAIT_OBJECT_0);
    EXPECT_FALSE(FolderExists(root));
    EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Deleted: " + bottom));
    EXPECT_EQ(engine.ReleasedBytes(), 13);
}

namespace {

// What MakeSmallFileTree wrote into the file of that path.
std::string SmallFileContent(const std::wstring& path) {
    return "small file number " + std::to_string(std::stoi(path.substr(path.rfind(L"\\f") + 2))) + " of the tree";
}

// A tree of small files spread over folders, listed as the erase's walk meets them.
std::vector<std::wstring> MakeSmallFileTree(const std::wstring& root, int files, int folders) {
    for (int folder = 0; folder < folders; ++folder) MakeFolder(root + L"\\d" + std::to_wstring(folder));
    for (int file = 0; file < files; ++file) {
        std::wstring path = root + L"\\d" + std::to_wstring(file % folders) + L"\\f" + std::to_wstring(file) + L".txt";
        WriteFileBytes(path, SmallFileContent(path));
    }
    TFileFinder finder;
    finder.RootPath = root;
    finder.ListFolders = false;
    std::vector<std::wstring> listed;
    for (const TFoundItem& item : finder.FindAll()) listed.push_back(item.Path);
    return listed;
}

}  // namespace

TEST_F(FileDeletionTest, ATreeErasedManyFilesAtATimeIsOverwrittenWholeKeepsAHeldFileAndLogsEachFileOnceInOrder) {
    const std::wstring root = scratch / L"cache";
    const std::vector<std::wstring> files = MakeSmallFileTree(root, 2000, 20);
    ASSERT_EQ(files.size(), 2000u);
    const std::wstring held = files[1234];
    UniqueFile holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    // Every 200th file has a witness: another program's view, which shows what was written and keeps the
    // file (under the name it was given last) until the view goes.
    std::map<std::wstring, std::pair<std::string, std::unique_ptr<MappedView>>> witnesses;
    for (size_t i = 100; i < files.size(); i += 200)
        witnesses[files[i]] = {ReadFileBytes(files[i]), std::make_unique<MappedView>(files[i])};

    engine.WipeMode = 0;
    engine.DeleteFolderTree(root, true);

    const std::vector<std::wstring> lines = log.Lines();
    size_t line = 0;
    for (const std::wstring& file : files) {
        SCOPED_TRACE(testing::PrintToString(file));
        if (file == held) {
            ASSERT_LT(line + 1, lines.size());
            EXPECT_EQ(lines[line++], L"[File] Can't Delete File" + held);
            EXPECT_EQ(lines[line++], L"[File] Can't delete:" + held);
            EXPECT_TRUE(MarkedForRestart(held));
            continue;
        }
        ASSERT_LT(line, lines.size());
        if (witnesses.count(file)) {  // its name went; what is left waits for the restart under another
            const std::wstring expected = L"[File] Can't Delete File" + file;
            EXPECT_TRUE(lines[line].starts_with(expected.substr(0, expected.find_last_of(L'\\') + 1)));
            EXPECT_EQ(lines[line].size(), expected.size());
            EXPECT_NE(lines[line++], expected);
        } else
            EXPECT_EQ(lines[line++], L"[File] Deleted: " + file);
        EXPECT_FALSE(FileExists(file));
    }
    EXPECT_EQ(line, lines.size());
    for (auto& [file, witness] : witnesses) {
        EXPECT_TRUE(OverwrittenWithRandom(witness.second->Bytes(), witness.first)) << testing::PrintToString(file);
        witness.second.reset();
    }
    holder.reset();
    EXPECT_EQ(ReadFileBytes(held), SmallFileContent(held));
}

TEST_F(FileDeletionTest, ACancelEndsATreeEraseBetweenFilesAndWhatWasNotReachedStaysWhole) {
    const std::wstring root = scratch / L"cache";
    const std::vector<std::wstring> files = MakeSmallFileTree(root, 2000, 20);
    engine.WipeMode = 0;
    {
        // Raised once 200 files are gone, as the window's cancel command arrives between progress reports.
        test::WorkProgressHook cancel{[this] {
            if (log.written.size() >= 200) CancelRequested = true;
        }};
        engine.DeleteFolderTree(root, true);
    }
    CancelRequested = false;

    const std::vector<std::wstring> lines = log.Lines();
    // Only the files already in work when the cancel came still go.
    ASSERT_GE(lines.size(), 200u);
    ASSERT_LT(lines.size(), 300u);
    // The files erased are the first of the walk, each logged once; the others are there as they were.
    for (size_t i = 0; i < files.size(); ++i) {
        if (i < lines.size()) {
            EXPECT_EQ(lines[i], L"[File] Deleted: " + files[i]);
            EXPECT_FALSE(FileExists(files[i]));
        } else {
            EXPECT_EQ(ReadFileBytes(files[i]), SmallFileContent(files[i]));
        }
    }
    EXPECT_TRUE(FolderExists(root));
}

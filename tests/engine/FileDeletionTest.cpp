#include <windows.h>

#include <gmock/gmock.h>

#include <algorithm>

#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/FileFinder.h"
#include "support/Handles.h"
#include "support/TextCase.h"
#include "ui/ProcessMessages.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;

namespace {

// Counts the "let messages be processed" calls, which the overwrite routines make before every block.
class BlockCounter {
public:
    BlockCounter() : previous_(ui::SetProcessMessagesHook([this] { ++count; })) {}
    ~BlockCounter() { ui::SetProcessMessagesHook(std::move(previous_)); }
    int count = 0;

private:
    std::function<void()> previous_;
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
        int fullBlocks;  // of the file's two 16,384-byte (eight 4,096-byte) blocks and a rest
    };
    const Case cases[] = {{0, 3, 6}, {0, 1, 2}, {1, 3, 8}, {2, 3, 72}, {2, 1, 24}};
    const std::string original = Pattern(2 * 16384 + 100);
    const std::wstring file = scratch / L"victim.dat", leftover = scratch / L"$000000.tmp";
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
        EXPECT_TRUE(FileExists(leftover));
        EXPECT_TRUE(MarkedForRestart(leftover));
        EXPECT_THAT(log.Lines(), ElementsAre(L"[File] Can't Delete File" + leftover));
        EXPECT_EQ(engine.ReleasedBytes(), 0);

        ASSERT_EQ(left.size(), original.size());
        if (c.mode == 0) {
            EXPECT_EQ(left, std::string(original.size(), '\xFF'));
        } else if (c.mode == 1) {
            EXPECT_EQ(left, std::string(original.size(), '\0'));
        } else {
            // The last block written is a random one: bytes 0..254, one 4,096-byte block repeated.
            EXPECT_EQ(std::count(left.begin(), left.end(), '\xFF'), 0);
            EXPECT_EQ(left.substr(4096, 4096), left.substr(0, 4096));
            EXPECT_EQ(left.substr(8 * 4096), left.substr(0, 100));
            EXPECT_NE(left, std::string(original.size(), '\0'));
        }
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

TEST_F(FileDeletionTest, AnExistingTemporaryNameIsLeftAlone) {
    WriteFileBytes(scratch / L"$000000.tmp", "someone else's");
    WriteFileBytes(scratch / L"victim.txt", "secret");
    engine.WipeMode = 1;
    engine.EraseFile(scratch / L"victim.txt");
    EXPECT_FALSE(FileExists(scratch / L"victim.txt"));
    EXPECT_EQ(ReadFileBytes(scratch / L"$000000.tmp"), "someone else's");
    EXPECT_EQ(engine.ReleasedBytes(), 6);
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
    holder.reset();
    EXPECT_EQ(ReadFileBytes(file), "in use");
}

TEST_F(FileDeletionTest, SizesBeyondFourGibibytesAreCountedWhole) {
    std::wstring file = scratch / L"huge.bin";
    const int64_t size = (int64_t{1} << 32) + 100;
    MakeSparseFile(file, size);
    EXPECT_EQ(TDustvane::FileEntrySize(file), size);
    engine.EraseFile(file);
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(engine.ReleasedBytes(), size);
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

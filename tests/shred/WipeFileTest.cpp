/*
 * Shreds real files in a scratch folder and checks what is left of their bytes, names and
 * attributes. The tests drive WipeFile through global flags for method, passes and cancelling, and
 * watch it through a hook that runs at every progress report, where they count blocks, copy the
 * content or raise the cancel flag. One test runs the erase engine over the same cases to show
 * that it writes alike. A result of true covers a cancelled shred as well, so the tests look at
 * the file itself and not only at the result.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "common/HelperProcess.h"
#include "common/OverwriteSteps.h"
#include "common/Sandbox.h"
#include "common/WorkSeams.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "shred/WipeFile.h"
#include "support/Error.h"
#include "support/FileOverwrite.h"
#include "support/Handles.h"
#include "support/ProgramFlags.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// File sizes are given in this unit because reports come once per full block, which makes the
// number of reports predictable.
constexpr size_t kBlock = kOverwriteBlockSize;

// Repeats a to z, so the same size gives the same bytes each time: tests compare a file with a
// fresh Pattern call instead of keeping a copy. It holds no zero bytes.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Names directly in the folder, subfolders and hidden entries included, in whatever order the
// system gives them. A folder that cannot be listed gives the same empty result as an empty one.
std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!find) return names;
    // FindFirstFileW has already filled in the first entry, so it is handled before the next one
    // is fetched.
    do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find.get(), &entry));
    return names;
}

// Holds the scratch folder, the report counter and the hook. The flags it sets are global to the
// program, so they outlive a test unless they are put back.
class WipeFileTest : public ::testing::Test {
protected:
    // Puts the defaults back even when an assertion left the test early. A cancel flag still
    // raised would cut short the shreds of the tests that follow.
    ~WipeFileTest() override {
        CancelRequested = false;
        ShredMethod = 0;
        ShredPasses = 1;
    }
    // Runs action at every progress report, which WipeFile makes after every full block.
    void OnEveryBlock(std::function<void(int call)> action) {
        // The counter goes up before the action runs, so the first report is call 1. A new action
        // replaces the former one; the counter is not reset with it, so tests that install several
        // set it to 0 themselves.
        hook_.emplace([this, action = std::move(action)] { action(++calls); });
    }
    void Shred(int method, int passes) {
        ShredMethod = method;
        ShredPasses = passes;
    }

    ScratchFolder scratch;
    int calls = 0;

private:
    // Declared last and therefore destroyed first, so the hook, which points back at this object,
    // is gone before the counter it increments.
    std::optional<test::WorkProgressHook> hook_;
};

}  // namespace

TEST_F(WipeFileTest, EveryMethodWritesFreshRandomDataOrItsComplementAndTheEraseWritesTheSame) {
    struct Case {
        int method, passes;
        std::string kinds;  // of each step: R fresh random data, C the complement of the step before
    };
    // One pass is one step with method 0, two with method 1 and three with method 2. So method 2
    // with two passes gives "RCR" twice: random, its complement, then fresh random data.
    const Case cases[] = {{0, 1, "R"}, {0, 3, "RRR"}, {1, 2, "RRRR"}, {2, 2, "RCRRCR"}};
    // Nine blocks: a large file's next blocks are made on a second thread while one is written.
    for (const auto& c : cases) {
        for (auto [engine, blocks] : {std::pair{false, 2}, {true, 2}, {false, 9}, {true, 9}}) {
            SCOPED_TRACE(testing::Message() << "method " << c.method << " passes " << c.passes
                                            << (engine ? " erase" : " shred") << " of " << blocks << " blocks");
            // Whole blocks only, so that the last report of a step falls exactly at its end. With
            // nine blocks and three steps the content is copied at calls 9, 18 and 27.
            const size_t size = blocks * kBlock;
            std::wstring file = scratch / L"secret.doc";
            WriteFileBytes(file, Pattern(size));
            std::vector<std::string> steps;
            {
                // The view sees every step (the erase's own open shares nothing) and keeps the file from
                // going, so what is left is removed below.
                MappedView witness(file);
                calls = 0;
                // The action refers to locals of this round, so each round must install its own
                // before it shreds.
                OnEveryBlock([&](int call) {
                    if (call % blocks == 0) steps.push_back(witness.Bytes());
                });
                if (engine) {
                    // The erase takes method and passes from its own members, the shred from the
                    // global flags.
                    TDustvane eraser;
                    eraser.WipeMode = static_cast<uint8_t>(c.method);
                    eraser.WipePasses = c.passes;
                    eraser.EraseFile(file);
                } else {
                    Shred(c.method, c.passes);
                    WipeFile(file);
                }
            }
            EXPECT_EQ(StepKinds(steps, kBlock), c.kinds);
            // The view kept the file from being deleted, yet its name must be gone. What remains
            // can only lie under another name, which is why the next line deletes whatever the
            // folder holds.
            EXPECT_FALSE(FileExists(file));
            for (const std::wstring& name : FolderNames(scratch.Path())) DeleteFileW((scratch / name).c_str());
        }
    }
}

TEST_F(WipeFileTest, ZeroLengthReadOnlyAndLongUnicodeFilesAreShredded) {
    // The prefix lifts the MAX_PATH limit of 260 characters. Four levels of 70 characters and a
    // separator add 284 to the path, so the last file could not be reached without it.
    std::wstring deep = L"\\\\?\\" + scratch.Path();
    for (int level = 0; level < 4; ++level) {
        deep += L"\\" + std::wstring(70, static_cast<wchar_t>(L'q' + level));
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    // The name mixes accented letters, Japanese and an emoji, which takes two UTF-16 units, so a
    // conversion to a narrow code page on the way would lose it.
    const std::wstring files[] = {scratch / L"empty.txt", scratch / L"readonly.txt",
                                  deep + L"\\\u00c9t\u00e9 \u65e5\u672c \U0001F600.docx"};
    WriteFileBytes(files[0], "");
    WriteFileBytes(files[1], Pattern(100));
    SetFileAttributesW(files[1].c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // One byte over a block: a full block followed by the shortest possible tail.
    WriteFileBytes(files[2], Pattern(kBlock + 1));
    for (int method = 0; method < 3; ++method) {
        Shred(method, 1);
        for (const auto& file : files) {
            // The first method shreds the files prepared above. Later rounds find them gone and
            // make plain ones, the empty file staying empty.
            if (!FileExists(file)) WriteFileBytes(file, file == files[0] ? "" : Pattern(50));
            calls = 0;
            OnEveryBlock([](int) {});
            EXPECT_TRUE(WipeFile(file)) << testing::PrintToString(file);
            EXPECT_FALSE(FileExists(file));
            if (file == files[0]) {
                // An empty file has no block to write, so no report may come, but it must still be
                // deleted.
                EXPECT_EQ(calls, 0);
            }
        }
    }
    // Counts every name, so a file left behind under a changed name would show here as well.
    EXPECT_EQ(FolderNames(scratch.Path()).size(), 1u);  // only the first deep folder
}

TEST_F(WipeFileTest, CancellingKeepsTheFileUnderItsNameAndStillReportsTrue) {
    struct Case {
        size_t size;
        int cancelAtCall;  // 0: raised before the shred starts
        int expectedCalls;
        size_t written;  // bytes of the file overwritten when the shred ends
        bool gone;       // overwritten whole before the flag was looked at: deleted as in any shred
    };
    // Shorter than a block: written whole by every step, the flag never looked at, so the shred ends as
    // any other. Exactly one block: one write, then the flag ends the shred. Eight blocks: it ends after the
    // block that follows the raise.
    const Case cases[] = {{kBlock - 1, 0, 0, kBlock - 1, true},
                          {kBlock, 0, 0, kBlock, false},
                          {8 * kBlock, 3, 3, 4 * kBlock, false}};
    // Traced for eight blocks: the flag goes up at report 3, block 4 is still written but no
    // longer reported, and the shred ends. That leaves 3 calls, four blocks overwritten and four
    // untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        std::wstring file = scratch / L"kept.bin";
        const std::string original = Pattern(c.size);
        WriteFileBytes(file, original);
        CancelRequested = c.cancelAtCall == 0;
        calls = 0;
        OnEveryBlock([&](int call) {
            if (call == c.cancelAtCall) CancelRequested = true;
        });
        Shred(1, 2);
        // True although the file may still be there: a cancel is not reported as a failure.
        EXPECT_TRUE(WipeFile(file));
        EXPECT_EQ(calls, c.expectedCalls);
        CancelRequested = false;
        if (c.gone) {
            EXPECT_FALSE(FileExists(file));
            continue;
        }
        ASSERT_TRUE(FileExists(file));
        std::string left = ReadFileBytes(file);
        ASSERT_EQ(left.size(), original.size());
        // Compared in pieces, since one differing byte would make a comparison of the whole range
        // pass even if most of it had been skipped.
        for (size_t at = 0; at < c.written; at += 4096)
            EXPECT_NE(left.substr(at, 4096), original.substr(at, 4096)) << "offset " << at;
        // When everything was overwritten, both sides are empty; substr allows a start equal to
        // the length.
        EXPECT_EQ(left.substr(c.written), original.substr(c.written));
        DeleteFileW(file.c_str());
    }
}

TEST_F(WipeFileTest, SizesBeyondFourGibibytesAreNotCutToThirtyTwoBits) {
    std::wstring file = scratch / L"huge.bin";
    // The shift is done in 64 bits; on a plain int it would exceed the type. The low 32 bits of
    // the result are just 100.
    const int64_t size = (int64_t{1} << 32) + 100;
    // Sparse, so the file claims over 4 GiB without filling the disk.
    MakeSparseFile(file, size);
    // Cut to 32 bits the size would be 100 bytes: one short write and no full block at all.
    OnEveryBlock([](int) { CancelRequested = true; });
    Shred(0, 1);
    EXPECT_TRUE(WipeFile(file));
    EXPECT_EQ(calls, 1);
    // Sharing only reading makes this open fail if the shred had left a handle with write access
    // open.
    UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(handle);
    LARGE_INTEGER length{};
    GetFileSizeEx(handle.get(), &length);
    // A cancelled shred must leave the length as it was, neither cut off nor extended.
    EXPECT_EQ(length.QuadPart, size);
    std::string head(kBlock, '\0');
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(handle.get(), head.data(), kBlock, &got, nullptr));
    EXPECT_NE(head, std::string(kBlock, '\0'));  // the sparse file read zeros before
}

TEST_F(WipeFileTest, AFileAnotherProgramHoldsKeepsItsContentAndNameAndIsReportedHeld) {
    // However the other program shares the file, the shred's open shares nothing: nothing is written first
    // and then found undeletable.
    const std::wstring file = scratch / L"held report.txt";
    // Each round starts with a fresh file, as the end of the round before shredded it.
    for (const wchar_t* share : {L"rw", L"rwd", L"r"}) {
        SCOPED_TRACE(testing::Message() << "held sharing " << share);
        WriteFileBytes(file, Pattern(3 * kBlock));
        {
            HelperProcess holder(L"FileHolder.exe", std::wstring(share) + L" \"" + file + L"\"");
            ASSERT_TRUE(holder.Ready()) << "the holder ended with " << holder.ExitCode();
            for (int method : {0, 2}) {
                Shred(method, 1);
                std::wstring reason;
                // The second argument, the callback for log lines, is left empty here; only the
                // reason is wanted.
                EXPECT_FALSE(WipeFile(file, {}, &reason));
                EXPECT_EQ(reason, HeldFileReason());
            }
            // Comparing the whole list also catches a file that was renamed before the shred gave
            // up.
            EXPECT_EQ(FolderNames(scratch.Path()), std::vector<std::wstring>{L"held report.txt"});
            EXPECT_EQ(ReadFileBytes(file), Pattern(3 * kBlock));
        }
        // Let go, the file is shredded as any other.
        EXPECT_TRUE(WipeFile(file));
        EXPECT_TRUE(FolderNames(scratch.Path()).empty());
    }
}

TEST_F(WipeFileTest, AFileThatCannotBeOpenedForWritingIsLeftAndReportsFalse) {
    std::wstring file = scratch / L"locked.db";
    WriteFileBytes(file, "locked content");
    {
        // The holder shares reading only, so any open for writing is refused for as long as this
        // handle lives. The content is read after the inner scope has closed it.
        UniqueFile holder(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(WipeFile(file));
    }
    EXPECT_EQ(ReadFileBytes(file), "locked content");

    MakeFolder(scratch / L"folder");
    // A folder is refused like a file that cannot be opened, and it must not be removed either.
    EXPECT_FALSE(WipeFile(scratch / L"folder"));
    EXPECT_TRUE(FolderExists(scratch / L"folder"));
}

TEST_F(WipeFileTest, AFileThatCannotBeOverwrittenWholeKeepsItsNameContentAndMarksAndSoDoItsOtherNames) {
    const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    struct Case {
        const char* what;
        DWORD holderShare;  // how another program holds the file (through its other name when linked)
        bool linked;
    };
    // Delete sharing without write sharing lets a rename and a delete through, but no overwrite.
    const Case cases[] = {
        {"held with delete sharing", FILE_SHARE_READ | FILE_SHARE_DELETE, false},
        {"held without sharing", 0, false},
        {"another name held with delete sharing", FILE_SHARE_READ | FILE_SHARE_DELETE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = scratch / L"held.lnk", other = scratch / L"other.lnk";
        WriteFileBytes(file, Pattern(300));
        if (c.linked) {
            ASSERT_TRUE(CreateHardLinkW(other.c_str(), file.c_str(), nullptr));
        }
        // Attributes belong to the file and not to a name, so with a hard link both names carry
        // these marks.
        SetFileAttributesW(file.c_str(), marks);
        for (int method : {0, 2}) {
            Shred(method, 1);
            // Sharing rules also apply to the file as a whole: a handle opened through the other
            // name blocks writing through this one.
            UniqueFile holder(CreateFileW((c.linked ? other : file).c_str(), GENERIC_READ, c.holderShare, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(holder);
            EXPECT_FALSE(WipeFile(file));
            // Checked while the holder is still there, because a refused shred has to leave the
            // marks in place at once. Querying attributes needs no access to the data, so it works
            // even against a holder that shares nothing.
            EXPECT_EQ(GetFileAttributesW(file.c_str()) & marks, marks);
            holder.reset();
        }
        // The holder let go: nothing vanished, nothing was renamed, nothing was written.
        std::vector<std::wstring> names = FolderNames(scratch.Path());
        // The order of a directory listing is not guaranteed, so the names are sorted before they
        // are compared.
        std::sort(names.begin(), names.end());
        const std::vector<std::wstring> expected =
            c.linked ? std::vector<std::wstring>{L"held.lnk", L"other.lnk"} : std::vector<std::wstring>{L"held.lnk"};
        EXPECT_EQ(names, expected);
        EXPECT_EQ(ReadFileBytes(file), Pattern(300));
        for (const std::wstring& name : names) {
            // DeleteFileW refuses a read-only file, so the marks come off first.
            SetFileAttributesW((scratch / name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((scratch / name).c_str());
        }
    }
}

TEST_F(WipeFileTest, ACancelledShredGivesTheFileItsMarksBack) {
    std::wstring file = scratch / L"marked.bin";
    // Four blocks and a cancel at the first report, so the shred ends early and the file stays to
    // be looked at.
    WriteFileBytes(file, Pattern(4 * kBlock));
    // A read-only file cannot be opened for writing, so this mark cannot simply stay on while the
    // content is overwritten; the test asks that it is back afterwards.
    const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
    SetFileAttributesW(file.c_str(), marks);
    OnEveryBlock([](int) { CancelRequested = true; });
    Shred(0, 1);
    EXPECT_TRUE(WipeFile(file));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & marks, marks);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WipeFileTest, ACancelCommandReachesTheShredThroughTheMessageQueue) {
    // A window that raises the cancel flag when it receives its command, as the main window does.
    WNDCLASSW windowClass{};
    // The lambda captures nothing, which lets it serve as a plain window procedure; it reaches the
    // cancel flag because that is global.
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_APP) CancelRequested = true;
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SweeporaShredCancelTest";
    RegisterClassW(&windowClass);
    // A message-only window, owned by this thread. Its messages are delivered only when this
    // thread takes them from its queue.
    HWND window = CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    std::wstring file = scratch / L"large.bin";
    const std::string original = Pattern(8 << 20);
    WriteFileBytes(file, original);
    // Posted and not sent: sending would raise the flag right here, before the shred. Posted, the
    // message waits until WipeFile itself lets the queue run, which is what the test is about.
    PostMessageW(window, WM_APP, 0, 0);
    Shred(1, 5);
    EXPECT_TRUE(WipeFile(file));
    DestroyWindow(window);
    ASSERT_TRUE(FileExists(file));
    std::string left = ReadFileBytes(file);
    EXPECT_NE(left.substr(0, kBlock), original.substr(0, kBlock));
    // The first block is overwritten but the last is still the original, so the cancel took effect
    // within the first step, long before five passes were through.
    EXPECT_EQ(left.substr(left.size() - kBlock), original.substr(original.size() - kBlock));
}

TEST_F(WipeFileTest, AFileWithAnotherNameLosesOnlyThisNameWithEveryMethod) {
    const std::wstring keeper = scratch / L"the user's copy.doc", junk = scratch / L"junk copy.tmp";
    WriteFileBytes(keeper, Pattern(3 * kBlock));
    // Both names share these marks, so junk is read-only too. Removing it must work all the same
    // and leave the marks on the name that stays.
    SetFileAttributesW(keeper.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "method " << method);
        // The link is made again for each method, since the round before removed it.
        ASSERT_TRUE(CreateHardLinkW(junk.c_str(), keeper.c_str(), nullptr));
        Shred(method, 2);
        std::vector<std::wstring> lines;
        EXPECT_TRUE(WipeFile(junk, [&lines](const std::wstring& line) { lines.push_back(line); }));
        EXPECT_EQ(FolderNames(scratch.Path()), std::vector<std::wstring>{L"the user's copy.doc"});
        // The content is shared by both names, so overwriting it through junk would destroy the
        // user's copy. It must be unchanged to the byte.
        EXPECT_EQ(ReadFileBytes(keeper), Pattern(3 * kBlock));
        EXPECT_EQ(GetFileAttributesW(keeper.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
                  DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN});
        // Exactly one line, which tells the user that the content was not destroyed.
        EXPECT_EQ(lines, std::vector<std::wstring>{
                             L"[File] Only this name removed, the content stays under its other names: " + junk});
    }
    // Alone again, the file is shredded as any other.
    SetFileAttributesW(keeper.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(WipeFile(keeper));
    EXPECT_TRUE(FolderNames(scratch.Path()).empty());
}

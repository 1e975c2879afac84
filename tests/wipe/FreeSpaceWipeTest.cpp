// The free-space wipe on a real ext4 file system: what deleted files left is gone from the raw disk, and the
// wipe itself leaves nothing: not when it ends, not when it is stopped, not when its process is killed.
#include <gmock/gmock.h>

#include "WipeDisk.h"
#include "cli/CliTestSupport.h"
#include <shlobj.h>

#include <set>
#include "support/FastRandom.h"
#include "support/Registry.h"
#include "wipe/FreeSpaceWipe.h"

namespace sweepora::test {
namespace {

using ::testing::HasSubstr;

constexpr uint64_t kMiB = 1ull << 20;

std::string RandomBytes(size_t size) {
    std::string bytes(size, '\0');
    FastRandom(size).Fill(bytes.data(), size);
    return bytes;
}

// Text that tells its own copies apart from anything else on the disk.
std::string Marker() { return "SWEEPORA-MARKER-" + std::to_string(GetCurrentProcessId()) + "-"; }

std::string Repeated(const std::string& text, size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += text;
    bytes.resize(size);
    return bytes;
}

using FreeSpaceWipeTest = DiskTest;

// Removes the run logs that another process of the test makes in the prefix's own log folder (and the
// folders, when they were not there before).
class NewRunLogsRemoved {
public:
    NewRunLogsRemoved() {
        wchar_t appData[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
        product_ = std::wstring(appData) + L"\\Sweepora";
        logs_ = product_ + L"\\Logs";
        before_ = Names();
    }
    ~NewRunLogsRemoved() {
        for (const std::wstring& name : Names())
            if (!before_.count(name)) DeleteFileW((logs_ + L"\\" + name).c_str());
        RemoveDirectoryW(logs_.c_str());  // only when empty, so only when it was ours
        RemoveDirectoryW(product_.c_str());
    }

private:
    std::set<std::wstring> Names() const {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW entry{};
        HANDLE find = FindFirstFileW((logs_ + L"\\run-*.log").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return names;
        do names.insert(entry.cFileName);
        while (FindNextFileW(find, &entry));
        FindClose(find);
        return names;
    }
    std::wstring product_, logs_;
    std::set<std::wstring> before_;
};

TEST_F(FreeSpaceWipeTest, LeavesNothingOfDeletedFilesOnTheDiskAndKeepsEveryOtherFile) {
    const std::string kept = RandomBytes(300 * 1024);
    WriteThrough(folder + L"\\kept.bin", kept);
    // Deleted the plain way, of the sizes deleted files have: several blocks, one block, a few bytes.
    for (size_t size : {3 * kMiB, 64 * 1024ull, 3000ull, 100ull}) {
        std::wstring path = folder + L"\\deleted-" + std::to_wstring(size) + L".txt";
        WriteThrough(path, Repeated(Marker(), size));
        ASSERT_TRUE(DeleteFileW(path.c_str()));
    }
    ASSERT_TRUE(ImageHolds(Marker()));  // the plain delete left it
    const uint64_t freeBefore = FreeBytes(root);

    FreeSpaceWipe wipe;
    std::vector<std::wstring> log;
    wipe.OnLog = [&log](const std::wstring& line) { log.push_back(line); };
    WipeResult result = wipe.Run(folder, 1);  // a folder stands for its volume

    EXPECT_TRUE(result.Wiped()) << result.error;
    EXPECT_EQ(result.drive, root);
    EXPECT_GE(result.bytes, freeBefore - kMiB);
    EXPECT_FALSE(ImageHolds(Marker()));
    EXPECT_NEAR(static_cast<double>(FreeBytes(root)), static_cast<double>(freeBefore), static_cast<double>(kMiB));
    EXPECT_EQ(ReadFileBytes(folder + L"\\kept.bin"), kept);
    EXPECT_TRUE(WipeFoldersAt(root).empty());
    ASSERT_FALSE(log.empty());
    EXPECT_THAT(log.front(), HasSubstr(L"Wiping the free space of " + root));
    EXPECT_THAT(log.back(), HasSubstr(L"Done"));
}

TEST_F(FreeSpaceWipeTest, EachPassIsOneFillAndProgressCountsAllOfThem) {
    const uint64_t freeBefore = FreeBytes(root);
    FreeSpaceWipe wipe;
    wipe.ProgressInterval = 0;
    WipeProgress last;
    int lastPass = 0;
    bool passesInOrder = true;
    wipe.OnProgress = [&](const WipeProgress& progress) {
        passesInOrder = passesInOrder && progress.pass >= lastPass;
        lastPass = progress.pass;
        last = progress;
    };
    WipeResult result = wipe.Run(root, 2);

    ASSERT_TRUE(result.Wiped()) << result.error;
    EXPECT_TRUE(passesInOrder);
    EXPECT_EQ(last.pass, 2);
    EXPECT_EQ(last.passes, 2);
    EXPECT_EQ(last.written, result.bytes);
    EXPECT_NEAR(static_cast<double>(last.total), 2.0 * freeBefore, static_cast<double>(2 * kMiB));
    EXPECT_GE(result.bytes, 2 * (freeBefore - kMiB));
    EXPECT_GE(result.files, 4u);  // per pass at least the bulk file and the one for the end
}

TEST_F(FreeSpaceWipeTest, StopInTheMiddleEndsAtOnceAndLeavesNoFileAndNoFolder) {
    const uint64_t freeBefore = FreeBytes(root);
    FreeSpaceWipe wipe;
    wipe.ProgressInterval = 0;
    uint64_t writtenAtStop = 0, lastWritten = 0;
    bool folderSeen = false;
    std::vector<std::wstring> recorded;
    wipe.OnProgress = [&](const WipeProgress& progress) {
        lastWritten = progress.written;
        if (writtenAtStop == 0 && progress.written >= 16 * kMiB) {
            folderSeen = !WipeFoldersAt(root).empty();
            recorded = RecordedWipeFolders();
            writtenAtStop = progress.written;
            wipe.Stop();
        }
    };
    WipeResult result = wipe.Run(root, 3);

    EXPECT_TRUE(folderSeen);
    ASSERT_EQ(recorded.size(), 1u);  // the run's folder, recorded while it fills
    EXPECT_EQ(FolderOf(recorded[0]), root);
    EXPECT_TRUE(IsWipeFolderName(recorded[0].substr(root.size())));
    EXPECT_THAT(RecordedWipeFolders(), ::testing::IsEmpty());  // and forgotten with it
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_FALSE(result.Wiped());
    EXPECT_LE(lastWritten - writtenAtStop, kMiB);  // not one block more than the one in hand
    EXPECT_TRUE(WipeFoldersAt(root).empty());
    EXPECT_NEAR(static_cast<double>(FreeBytes(root)), static_cast<double>(freeBefore), static_cast<double>(kMiB));
}

TEST_F(FreeSpaceWipeTest, ASecondWipeOfTheSameDriveIsRefusedWhileOneRuns) {
    FreeSpaceWipe first, second;
    WipeResult refused;
    first.OnProgress = [&](const WipeProgress&) {
        if (!refused.drive.empty()) return;
        refused = second.Run(folder, 1);  // the same volume, reached through a folder
        first.Stop();
    };
    first.ProgressInterval = 0;
    first.Run(root, 1);

    EXPECT_THAT(refused.error, HasSubstr(L"is being wiped already"));
    EXPECT_EQ(refused.bytes, 0u);
    // Once the first has ended, the volume is free again.
    EXPECT_FALSE(WipeLock::IsTaken(root));
}

TEST_F(FreeSpaceWipeTest, AKilledWipeLeavesNoFullDriveAndItsFolderGoesAtTheNextStart) {
    NewRunLogsRemoved logs;  // the killed program keeps its log in the prefix's own application data
    const uint64_t freeBefore = FreeBytes(root);
    std::wstring command = L"\"" + BuiltProgramFolder() + L"sweepora-cli.exe\" wipe-free " + root.substr(0, 2);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &process));
    UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    // Killed in the middle of its fill.
    bool filling = false;
    for (int waited = 0; waited < 30000 && !filling; waited += 10) {
        filling = !WipeFoldersAt(root).empty() && FreeBytes(root) + 16 * kMiB < freeBefore;
        if (!filling) Sleep(10);
    }
    ASSERT_TRUE(filling);
    EXPECT_EQ(RecordedWipeFolders(), std::vector<std::wstring>{root + WipeFoldersAt(root).at(0)});
    WipeResult refused = FreeSpaceWipe().Run(root, 1);  // another process holds the volume
    EXPECT_THAT(refused.error, HasSubstr(L"is being wiped already"));
    TerminateProcess(processHandle.get(), 9);
    ASSERT_EQ(WaitForSingleObject(processHandle.get(), 20000), WAIT_OBJECT_0);

    // The fill files go with the process: the system closes its handles once the process is gone, which
    // Wine does a moment after the process counts as ended. The folder may wait for the next start.
    bool spaceBack = false;
    for (int waited = 0; waited < 20000 && !spaceBack; waited += 20) {
        spaceBack = FreeBytes(root) + kMiB >= freeBefore;
        if (!spaceBack) Sleep(20);
    }
    EXPECT_TRUE(spaceBack) << FreeBytes(root) << " bytes free of " << freeBefore;
    // The next start comes once the process is wholly gone (its hold on the volume with it).
    for (int waited = 0; waited < 20000 && WipeLock::IsTaken(root); waited += 20) Sleep(20);
    CliResult next = RunProgram({L"--version"});
    EXPECT_EQ(next.status, 0);
    std::wstring left;
    for (const std::wstring& name : WipeFoldersAt(root)) {
        left += name + L":";
        WIN32_FIND_DATAW entry{};
        HANDLE find = FindFirstFileW((root + name + L"\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do left += L" " + std::wstring(entry.cFileName);
        while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    EXPECT_TRUE(left.empty()) << ToUtf8(left) << (WipeLock::IsTaken(root) ? " (the volume is held)" : "");
    EXPECT_THAT(RecordedWipeFolders(), ::testing::IsEmpty());
}

// Unrecorded, what a power loss left of a run would never be removed: such a run writes nothing.
TEST_F(FreeSpaceWipeTest, ARunThatCannotRecordItsFolderWritesNothing) {
    RegistrySandbox registry;
    auto previous = SetValueWriteRefusal([this](const std::wstring& value) { return value.rfind(root, 0) == 0; });
    const uint64_t freeBefore = FreeBytes(root);
    WipeResult result = FreeSpaceWipe().Run(root, 1);
    SetValueWriteRefusal(previous);

    EXPECT_THAT(result.error, HasSubstr(L"Cannot record the wipe's folder on " + root));
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_EQ(result.files, 0u);
    EXPECT_TRUE(WipeFoldersAt(root).empty());
    EXPECT_NEAR(static_cast<double>(FreeBytes(root)), static_cast<double>(freeBefore), static_cast<double>(kMiB));
}

TEST(FreeSpaceWipeRefusals, NamesWhyNothingWasWritten) {
    ASSERT_FALSE(ReadOnlyRoot().empty()) << "these tests run on the drives that tests/wipe/run-on-disk makes";
    std::wstring unknown;
    for (wchar_t letter = L'Z'; letter >= L'A' && unknown.empty(); --letter)
        if (GetDriveTypeW((std::wstring(1, letter) + L":\\").c_str()) == DRIVE_NO_ROOT_DIR) unknown = std::wstring(1, letter) + L":\\";
    struct Case {
        std::wstring path;
        int passes;
        std::wstring says;
    } cases[] = {
        {ReadOnlyRoot(), 1, L""},  // any reason, as long as there is one
        {unknown, 1, L"is not"},
        {L"relative\\folder", 1, L"is not on a drive"},
        {DiskRoot(), 0, L"1 to 5 passes"},
        {DiskRoot(), 6, L"1 to 5 passes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + L" " + std::to_wstring(c.passes));
        WipeResult result = FreeSpaceWipe().Run(c.path, c.passes);
        EXPECT_FALSE(result.Wiped());
        EXPECT_FALSE(result.stopped);
        EXPECT_THAT(result.error, HasSubstr(c.says));
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.bytes, 0u);
    }
    EXPECT_TRUE(WipeFoldersAt(ReadOnlyRoot()).empty());
}

}  // namespace
}  // namespace sweepora::test

// The engine's plan-or-do switch at the level of single items: what is reported in each mode, and what a
// plan leaves alone that an erase would change on its way.
#include <windows.h>

#include <gmock/gmock.h>

#include "common/Sandbox.h"
#include "common/Snapshot.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/Handles.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct Reports {
    explicit Reports(TDustvane& engine) {
        engine.OnItem = [this](const EraseItem& item) { found.push_back(item.path + L"|" + item.name); };
        engine.OnItemFailed = [this](const EraseItem& item, const std::wstring& reason) {
            failed.push_back(item.path + L": " + reason);
        };
    }
    void Clear() {
        found.clear();
        failed.clear();
    }
    std::vector<std::wstring> found, failed;
};

// No registry sandbox: a mark for the restart is written where Windows keeps it, not in a redirected root.
class PlanModeTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    TDustvane engine;
    LogRecorder log{engine};
    Reports reports{engine};
};

const wchar_t kInUse[] = L": In use by another program; it is deleted at the next start of Windows.";

}  // namespace

TEST_F(PlanModeTest, AFileHeldElsewhereIsReportedAsStayingAndOnlyTheEraseMarksItForRestart) {
    const std::wstring folder = scratch / L"tree", inner = folder + L"\\inner\\", loose = folder + L"\\sub\\a.txt";
    const std::wstring folderStays = L": The folder could not be removed; something in it stays.";
    // Held for reading, shared with readers (the snapshot may read it, the erase may not have it), and with
    // a delete too: the file was not overwritten, so neither it nor a folder above it may go.
    for (DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(testing::Message() << "sharing " << sharing);
        const std::wstring busy = inner + L"busy" + std::to_wstring(sharing) + L".log";
        MakeFolder(inner);
        MakeFolder(folder + L"\\sub");
        WriteFileBytes(busy, "in use");
        WriteFileBytes(loose, "trace");
        UniqueFile holder(CreateFileW(busy.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        const Snapshot before = SnapshotFolder(scratch.Path(), SnapshotDetail::Everything);

        for (EraseMode mode : {EraseMode::Plan, EraseMode::Do}) {
            const int64_t released = engine.ReleasedBytes();
            reports.Clear();
            engine.Mode = mode;
            engine.StartPlan();
            engine.DeleteFolderTree(folder, true);
            EXPECT_THAT(reports.found, ElementsAre(loose + L"|", folder + L"\\sub\\|"));
            EXPECT_THAT(reports.failed, ElementsAre(busy + kInUse, inner + folderStays, folder + L"\\" + folderStays));
            EXPECT_EQ(MarkedForRestart(busy), mode == EraseMode::Do);
            if (mode == EraseMode::Plan) {
                EXPECT_THAT(log.Lines(), IsEmpty());
                EXPECT_EQ(SnapshotFolder(scratch.Path(), SnapshotDetail::Everything), before);
                EXPECT_EQ(engine.ReleasedBytes(), released);
            }
        }
        holder.reset();
        EXPECT_EQ(ReadFileBytes(busy), "in use");
        DeleteFileW(busy.c_str());
        log.written.clear();
    }
}

TEST_F(PlanModeTest, APlanReportsEachItemOnceAsTheEraseWouldFindItOnce) {
    RegistrySandbox registry;
    const std::wstring key = L"Software\\Traces";
    SeedValues(key, {L"a", L"b"});
    SeedValues(key + L"\\inner\\deeper", {L"c"});
    WriteFileBytes(scratch / L"x.txt", "12345");
    engine.Mode = EraseMode::Plan;
    engine.DeleteKeyValues(HKEY_CURRENT_USER, key, L"a");
    // The tree's own value "a" was listed already, and "deeper" goes with "inner".
    engine.DeleteKeyTree(HKEY_CURRENT_USER, key, true, true, L"");
    engine.DeleteKeyTree(HKEY_CURRENT_USER, key, true, true, L"");
    engine.EraseFile(scratch / L"x.txt");
    engine.EraseFile(scratch / L"X.TXT");
    const std::wstring full = L"HKEY_CURRENT_USER\\" + key;
    EXPECT_THAT(reports.found, ElementsAre(full + L"|a", full + L"\\inner|", full + L"|b", full + L"|",
                                           scratch / L"x.txt|"));
    // A new plan starts afresh.
    engine.StartPlan();
    engine.DeleteKeyValue(HKEY_CURRENT_USER, key, L"b");
    EXPECT_EQ(reports.found.back(), full + L"|b");
    EXPECT_EQ(SnapshotKey(HKEY_CURRENT_USER, key).size(), 5u);  // both keys and three values still there
}

// The erase gives the user access to a key it may only read, so that it can remove it; a plan reports that
// key and leaves its access list as it was.
TEST_F(PlanModeTest, APlanLeavesTheAccessListOfAKeyTheEraseWouldOpenUp) {
    RegistrySandbox registry;
    const std::wstring key = L"Software\\Traces", locked = key + L"\\locked";
    SeedValues(locked, {L"secret"});
    {
        UniqueRegKey open;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, locked.c_str(), 0, KEY_ALL_ACCESS, open.put()), ERROR_SUCCESS);
        ASSERT_TRUE(RestrictToReading(open.get()));
    }
    const Snapshot before = SnapshotKey(HKEY_CURRENT_USER, key, SnapshotDetail::Everything);
    engine.Mode = EraseMode::Plan;
    engine.DeleteKeyTree(HKEY_CURRENT_USER, key, true, true, L"");
    const SnapshotDifference difference =
        Compare(before, SnapshotKey(HKEY_CURRENT_USER, key, SnapshotDetail::Everything));
    EXPECT_THAT(difference.changed, IsEmpty());
    EXPECT_THAT(difference.removed, IsEmpty());
    EXPECT_THAT(difference.added, IsEmpty());
    EXPECT_THAT(reports.found, testing::Contains(L"HKEY_CURRENT_USER\\" + locked + L"|"));
}

/*
 * Checks the cleanup an uninstall does: ending running copies, forgetting a user's autorun value,
 * settings and scheduled erase, putting an autorun value back, and reading the request that
 * carries flag and folder. The install folder decides what belongs to the program, so the tests
 * pair something of that folder with something that must survive. Registry tests run on a sandbox
 * fixture; the scheduler test at the end works on the real task store and has to clear up after
 * itself.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "common/HelperProcess.h"
#include "common/Sandbox.h"
#include "engine/KeepLists.h"
#include "options/Schedule.h"
#include "options/ScheduledErase.h"
#include "setup/UninstallCleanup.h"
#include "support/Paths.h"
#include "support/Registry.h"

using namespace sweepora;

namespace {

constexpr DWORD kTimeout = 20000;

// Folder of the running test executable. The first test below relies on the helper's program lying
// in this same folder, since that is what makes it count as an installed copy.
std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return FolderOf(path);
}

// A running copy stands in as a helper whose window has the main window's class; it ends when told that
// the session ends, as the program does.
test::HelperProcess StartRunningCopy() { return test::HelperProcess(L"BrowserWindowHost.exe", L"TfrmMain:stay"); }

TEST(EndRunningCopiesTest, EndsTheCopyOfTheInstallFolder) {
    test::HelperProcess copy = StartRunningCopy();
    // Without a helper that came up, the checks after this would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(copy.Ready());
    EXPECT_TRUE(EndRunningCopies(TestProgramFolder(), kTimeout));
    EXPECT_FALSE(copy.Running());
    // The exit code is compared too, so a copy that ended in some other way, with another code,
    // fails the test.
    EXPECT_EQ(copy.ExitCode(), 7u);
}

TEST(EndRunningCopiesTest, LeavesACopyOfAnotherFolderRunning) {
    test::ScratchFolder elsewhere;
    test::HelperProcess copy = StartRunningCopy();
    ASSERT_TRUE(copy.Ready());
    // Finding nothing to end counts as success: the result is true although the only copy runs on.
    EXPECT_TRUE(EndRunningCopies(elsewhere.Path(), kTimeout));
    // A copy it asks to end is waited for until it has ended: had it asked this one, it would be gone now.
    EXPECT_TRUE(copy.Running());
}

class ForgetUserTest : public test::SandboxTest {
protected:
    const std::wstring installFolder = L"C:\\Program Files\\Sweepora\\";
    // Gives an empty text both for a missing key and for a missing value, so the tests read "" as
    // "no autorun".
    std::wstring Autorun() const {
        TRegistry run(HKEY_CURRENT_USER);
        return run.OpenKeyReadOnly(kRunKeyPath) ? run.ReadString(kAutorunValue) : L"";
    }
};

TEST_F(ForgetUserTest, RemovesOnlyTheAutorunValueOfTheInstalledProgram) {
    struct Case {
        std::wstring command;
        bool removed;
    };
    // The command must name the program in the install folder, compared without regard to case.
    // The same file name in another folder stays, and so does a command with anything foreign
    // after the known arguments.
    const Case cases[] = {
        {AutorunCommand(installFolder + L"Sweepora.exe"), true},
        {L"\"C:\\PROGRAM FILES\\SWEEPORA\\Sweepora.exe\" -hidden", true},
        {L"\"C:\\Tools\\Sweepora\\Sweepora.exe\" -hidden", false},
        {L"\"C:\\Program Files\\Sweepora\\Sweepora.exe\" -hidden & other.exe", false},
    };
    for (const Case& c : cases) {
        // Written anew each round, because the round before may have removed it.
        WriteRegString(HKEY_CURRENT_USER, kRunKeyPath, kAutorunValue, c.command);
        ForgetUser(installFolder, false);
        EXPECT_EQ(Autorun(), c.removed ? L"" : c.command) << std::string(c.command.begin(), c.command.end());
    }
}

TEST_F(ForgetUserTest, RemovesTheSettingsOnlyWhenAsked) {
    // A key two levels below the root, so the last check shows that the whole tree goes and not
    // just the root's own values.
    const std::wstring keepList = std::wstring(kSettingsRoot) + L"\\KeepList\\cookies_ie";
    WriteRegString(HKEY_CURRENT_USER, keepList, L"example.com", L"");
    ForgetUser(installFolder, false);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, keepList));
    ForgetUser(installFolder, true);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSettingsRoot));
}

// The order of steps matters: the first two need the value to be missing. An empty command writes
// nothing, a real one fills the gap, and a value that is already there wins over the one to
// restore.
TEST_F(ForgetUserTest, RestoreAutorunPutsBackOnlyAMissingValue) {
    const std::wstring installed = AutorunCommand(installFolder + L"Sweepora.exe");
    RestoreAutorun(L"");
    EXPECT_EQ(Autorun(), L"");
    RestoreAutorun(installed);
    EXPECT_EQ(Autorun(), installed);
    const std::wstring chosenSince = L"\"C:\\Tools\\Sweepora.exe\" -hidden";
    WriteRegString(HKEY_CURRENT_USER, kRunKeyPath, kAutorunValue, chosenSince);
    RestoreAutorun(installed);
    EXPECT_EQ(Autorun(), chosenSince);
}

TEST(ParseForgetUserDataTest, ReadsTheFlagAndTheFolder) {
    struct Case {
        std::wstring data;
        std::wstring folder;
        bool removeSettings;
    };
    // The text before the semicolon is the flag: empty or "0" means no, anything else tried here,
    // even "yes", means yes. Without a semicolon nothing is taken as a folder, so "C:\S\" gives an
    // empty folder and no removal.
    const Case cases[] = {
        {L"1;C:\\Program Files\\Sweepora\\", L"C:\\Program Files\\Sweepora\\", true},
        {L"yes;C:\\S\\", L"C:\\S\\", true},
        {L";C:\\S\\", L"C:\\S\\", false},
        {L"0;C:\\S\\", L"C:\\S\\", false},
        {L"C:\\S\\", L"", false},
    };
    for (const Case& c : cases) {
        ForgetUserRequest request = ParseForgetUserData(c.data);
        EXPECT_EQ(request.installFolder, c.folder);
        EXPECT_EQ(request.removeSettings, c.removeSettings);
    }
}

}  // namespace

// The task lives in Wine's Task Scheduler, which a redirected registry cannot reach: no sandbox here, and
// nothing of the registry is asked to go.
TEST(ForgetUserTask, TheScheduledEraseOfTheInstalledProgramGoesWithItsFolder) {
    const std::wstring installFolder = L"C:\\Program Files\\Sweepora\\";
    TScheduledErase task(installFolder);
    Options daily;
    daily.scheduleKind = static_cast<int>(ScheduleKind::Daily);
    task.Apply(daily);
    // Proves the task exists first; otherwise its absence after ForgetUser would say nothing.
    ASSERT_TRUE(task.Read());
    ForgetUser(installFolder, false);
    EXPECT_FALSE(task.Read());
    // Declared before the COM pointers: locals go in reverse order, so the pointers are released
    // while the scope still stands.
    ComScope com;
    ComPtr<ITaskService> service = ConnectTaskService();
    ComPtr<ITaskFolder> folder;
    ASSERT_TRUE(service);
    EXPECT_FALSE(SUCCEEDED(service->GetFolder(InBstr(L"\\Sweepora"), folder.put())));
    // A failed EXPECT does not leave the test, so this still runs then and keeps a leftover task
    // out of the scheduler.
    task.Remove();
}

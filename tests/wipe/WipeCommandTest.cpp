// sweepora-cli wipe-free, run in this process with the profile in scratch places: what a script sees.
#include <shlobj.h>

#include <gmock/gmock.h>

#include "WipeDisk.h"
#include "cli/CliTestSupport.h"
#include "common/ProfileSandbox.h"

namespace sweepora::test {
namespace {

using ::testing::HasSubstr;

// The tests pass argument lists to RunInProcess and compare the exit status, both output streams,
// the drives and the logs with what the command promises. Status 2 means the command line was
// refused, 1 that a drive failed and 0 that the wipe succeeded. LogsOf finds the logs a run left
// in the sandboxed profile; it returns full paths, since the search yields bare names, and an
// empty list when nothing matches.
std::vector<std::wstring> LogsOf(const ProfileSandbox& profile, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    std::wstring folder = profile.Folder(CSIDL_LOCAL_APPDATA) + L"\\Sweepora\\Logs\\";
    HANDLE find = FindFirstFileW((folder + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(folder + entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

TEST(WipeFreeCommand, AWrongCommandLineDoesNothing) {
    ASSERT_FALSE(DiskRoot().empty()) << "these tests run on the drives that tests/wipe/run-on-disk makes";
    ProfileSandbox profile;
    const std::wstring drive = DiskRoot().substr(0, 2);
    std::wstring unknown;
    for (wchar_t letter = L'Z'; letter >= L'A' && unknown.empty(); --letter)
        if (GetDriveTypeW((std::wstring(1, letter) + L":\\").c_str()) == DRIVE_NO_ROOT_DIR) unknown = std::wstring(1, letter) + L":";
    // Each case pairs the arguments with a fragment of the expected message. The repeated drive is
    // spelled once without and once with its backslash, so the two must be recognised as the same
    // one; 0 and 6 lie just outside the accepted passes.
    struct Case {
        std::vector<std::wstring> words;
        std::wstring says;
    } cases[] = {
        {{L"wipe-free"}, L"DRIVE"},
        {{L"wipe-free", drive + L"\\folder"}, L"is not a drive"},
        {{L"wipe-free", L"K"}, L"is not a drive"},
        {{L"wipe-free", unknown}, L"there is no drive"},
        {{L"wipe-free", drive, drive + L"\\"}, L"more than once"},
        {{L"wipe-free", drive, L"--passes", L"0"}, L"--passes takes 1-5"},
        {{L"wipe-free", drive, L"--passes", L"6"}, L"--passes takes 1-5"},
    };
    const uint64_t freeBefore = FreeBytes(DiskRoot());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        CliResult result = RunInProcess(c.words);
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_TRUE(LogsOf(profile, L"run-*.log").empty());
    // The comparison is exact, with no allowance, because a refused command must not write even a
    // small file to the drive.
    EXPECT_EQ(FreeBytes(DiskRoot()), freeBefore);
}

TEST(WipeFreeCommand, WipesEachDriveAndReportsEveryOneInJson) {
    ASSERT_FALSE(DiskRoot().empty()) << "these tests run on the drives that tests/wipe/run-on-disk makes";
    ProfileSandbox profile;
    const uint64_t freeBefore = FreeBytes(DiskRoot());
    // One drive is given as a letter and colon, the other as a root with its backslash; the report
    // uses the root form for both and keeps their order. The good drive comes first, and its
    // result must survive the other's failure.
    CliResult result = RunInProcess({L"wipe-free", DiskRoot().substr(0, 2), ReadOnlyRoot(), L"--passes", L"2", L"--json"});

    EXPECT_EQ(result.status, 1);  // the read-only drive failed
    nlohmann::json drives = result.Json()["drives"];
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(Text(drives[0]["drive"]), DiskRoot());
    // Each pass fills the free space again and may fall short by 1 MiB: with 100 MiB free, two
    // passes must write at least 198 MiB.
    EXPECT_GE(drives[0]["bytes"].get<uint64_t>(), 2 * (freeBefore - (1u << 20)));
    EXPECT_GE(drives[0]["files"].get<uint64_t>(), 4u);
    EXPECT_GT(drives[0]["seconds"].get<double>(), 0);
    EXPECT_FALSE(drives[0]["ssd"].get<bool>());
    // Success is a JSON null, not an empty string; a failed drive carries text here.
    EXPECT_TRUE(drives[0]["error"].is_null());
    EXPECT_EQ(Text(drives[1]["drive"]), ReadOnlyRoot());
    EXPECT_FALSE(Text(drives[1]["error"]).empty());
    EXPECT_EQ(drives[1]["bytes"].get<uint64_t>(), 0u);
    EXPECT_THAT(result.err, HasSubstr(ReadOnlyRoot()));  // the failed drive is named on standard error

    std::vector<std::wstring> logs = LogsOf(profile, L"run-*-wipe.log");
    // Both drives share a single log, so the second pass of one and the failure of the other are
    // looked for in the same text.
    ASSERT_EQ(logs.size(), 1u);
    std::wstring log = FromUtf8(ReadFileBytes(logs[0]));
    EXPECT_THAT(log, HasSubstr(L"Wiping the free space of " + DiskRoot()));
    EXPECT_THAT(log, HasSubstr(L"Pass 2"));
    EXPECT_THAT(log, HasSubstr(L"Failed: "));
}

TEST(WipeFreeCommand, SaysWhatItWroteInReadableLines) {
    ASSERT_FALSE(DiskRoot().empty()) << "these tests run on the drives that tests/wipe/run-on-disk makes";
    ProfileSandbox profile;
    CliResult result = RunInProcess({L"wipe-free", DiskRoot()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr(L"Wiped the free space of " + DiskRoot() + L": "));
    EXPECT_TRUE(WipeFoldersAt(DiskRoot()).empty());
}

}  // namespace
}  // namespace sweepora::test

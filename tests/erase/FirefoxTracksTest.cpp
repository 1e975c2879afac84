#include <gtest/gtest.h>
#include <shlobj.h>

#include "EraseFixture.h"
#include "common/Sandbox.h"
#include "engine/Dustvane.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Tracks 8 to 13 reach the engine's Firefox cleaners: a run over them leaves a profile with only the
// comments of its cookie file and without its history, form history, passwords, downloads and cache files.
TEST_F(EraseTest, TheFirefoxTracksRunTheEnginesFirefoxCleaners) {
    const std::wstring folder = profile.Folder(CSIDL_APPDATA) + L"\\Mozilla\\Firefox\\Profiles\\x.default";
    MakeFolder(folder + L"\\Cache");
    const wchar_t* erased[] = {L"history.dat", L"formhistory.dat", L"signons.txt", L"downloads.rdf", L"Cache\\A1"};
    for (const wchar_t* file : erased) WriteFileBytes(folder + L"\\" + file, "x");
    for (const wchar_t* file : {L"prefs.js", L"user.js"}) WriteFileBytes(folder + L"\\" + file, "x");
    WriteFileBytes(folder + L"\\cookies.txt", "# cookies\r\n.a.com\tTRUE\t/\tFALSE\t0\tn\tv\r\n");

    TDustvane withFirefox;  // the engine takes its profile list when it is created
    runs.Targets().engine = &withFirefox;
    for (int track = 8; track <= 13; ++track) Box(track).Click();
    runs.RunEraseList();

    EXPECT_EQ(Statuses(), std::vector<std::wstring>(6, L"Completed."));
    EXPECT_EQ(ReadFileBytes(folder + L"\\cookies.txt"), "# cookies\r\n");
    for (const wchar_t* file : erased) EXPECT_FALSE(FileExists(folder + L"\\" + file));
    EXPECT_TRUE(FileExists(folder + L"\\prefs.js"));
}

}  // namespace

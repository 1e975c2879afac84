#include <gtest/gtest.h>
#include <shlobj.h>

#include "EraseFixture.h"
#include "common/Sandbox.h"
#include "engine/Dustvane.h"
#include "ui/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

// Tracks 8 to 13 reach the engine's Firefox cleaners: a run over them leaves a profile with only the
// comments of its cookie file and without its history, form history, passwords, downloads and cache files.
TEST_F(EraseTest, TheFirefoxTracksRunTheEnginesFirefoxCleaners) {
    RegistrySandbox sandbox;
    ScratchFolder scratch;
    ui::OverrideSpecialFolder(CSIDL_APPDATA, scratch / L"AppData");
    const std::wstring profile = scratch / L"AppData\\Mozilla\\Firefox\\Profiles\\x.default";
    MakeFolder(profile + L"\\Cache");
    const wchar_t* erased[] = {L"history.dat", L"formhistory.dat", L"signons.txt", L"downloads.rdf", L"Cache\\A1"};
    for (const wchar_t* file : erased) WriteFileBytes(profile + L"\\" + file, "x");
    for (const wchar_t* file : {L"prefs.js", L"user.js"}) WriteFileBytes(profile + L"\\" + file, "x");
    WriteFileBytes(profile + L"\\cookies.txt", "# cookies\r\n.a.com\tTRUE\t/\tFALSE\t0\tn\tv\r\n");

    TDustvane engine;
    ui::ClearSpecialFolderOverrides();
    runs.Targets().engine = &engine;
    for (int track = 8; track <= 13; ++track) Box(track).Click();
    runs.RunEraseList();

    EXPECT_EQ(Statuses(), std::vector<std::wstring>(6, L"Completed."));
    EXPECT_EQ(ReadFileBytes(profile + L"\\cookies.txt"), "# cookies\r\n");
    for (const wchar_t* file : erased) EXPECT_FALSE(FileExists(profile + L"\\" + file));
    EXPECT_TRUE(FileExists(profile + L"\\prefs.js"));
}

}  // namespace

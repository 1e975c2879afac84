/*
 * Compares TtvAPIThing with the running system: its drive letters against GetLogicalDrives, and
 * its volume data for a drive that exists and for one that does not.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "support/SystemInfo.h"

using namespace sweepora;

TEST(SystemInfo, LogicalDrivesAreTheSetBitsInOrder) {
    std::wstring letters = TtvAPIThing().LogicalDrives();
    // Bit 0 stands for A, so a mask with bits 2 and 3 set gives "CD".
    DWORD mask = GetLogicalDrives();
    std::wstring expected;
    for (int bit = 0; bit < 26; ++bit)
        if (mask & (1u << bit)) expected += static_cast<wchar_t>(L'A' + bit);
    EXPECT_EQ(letters, expected);
    EXPECT_NE(letters.find(L'C'), std::wstring::npos);
    EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end()));
}

TEST(SystemInfo, VolumeInfoOfDriveCAndOfAMissingDrive) {
    TtvAPIThing api;
    TVolumeInfo info;
    api.GetVolumeInfo(L'C', info);
    EXPECT_FALSE(info.FileSystemName.empty());
    EXPECT_GT(info.MaxComponentLength, 0u);

    std::wstring letters = api.LogicalDrives();
    wchar_t missing = L'Q';
    while (letters.find(missing) != std::wstring::npos) ++missing;
    // Old contents are planted on purpose: a failed query has to clear the structure, not leave
    // another drive's data in it.
    info.VolumeName = L"stale";
    info.SerialNumber = 5;
    api.GetVolumeInfo(missing, info);
    EXPECT_EQ(info.VolumeName, L"");
    EXPECT_EQ(info.FileSystemName, L"");
    EXPECT_EQ(info.SerialNumber, 0u);
    EXPECT_EQ(info.FileSystemFlags, 0u);
}

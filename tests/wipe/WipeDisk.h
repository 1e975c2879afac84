#pragma once
// The real file systems tests/wipe/run-on-disk makes for these tests: an ext4 image as a drive (whose raw
// bytes the tests can read) and a read-only drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/Sandbox.h"
#include "support/Paths.h"
#include "wipe/WipeDrives.h"
#include "wipe/WipeFolders.h"

namespace sweepora::test {

inline std::wstring EnvironmentText(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length && length < MAX_PATH ? value : L"";
}

// "K:\" of the ext4 image; empty when the tests were not started by run-on-disk.
inline std::wstring DiskRoot() {
    std::wstring drive = EnvironmentText(L"SWEEPORA_WIPE_DRIVE");
    return drive.empty() ? drive : drive + L"\\";
}
inline std::wstring ReadOnlyRoot() {
    std::wstring drive = EnvironmentText(L"SWEEPORA_WIPE_READ_ONLY_DRIVE");
    return drive.empty() ? drive : drive + L"\\";
}
inline std::wstring DiskImage() { return EnvironmentText(L"SWEEPORA_WIPE_IMAGE"); }

inline uint64_t FreeBytes(const std::wstring& root) {
    std::optional<VolumeSpace> space = SpaceOf(root);
    return space ? space->free : 0;
}

// Our folders at a root, found by name.
inline std::vector<std::wstring> WipeFoldersAt(const std::wstring& root) {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((root + L"Sweepora-wipe-*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return found;
    do found.push_back(entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

// Whether the raw bytes of the image hold text anywhere.
inline bool ImageHolds(const std::string& text) {
    std::string image = ReadFileBytes(DiskImage());
    return image.find(text) != std::string::npos;
}

// A fixture on the ext4 drive: it must be there, and each test leaves it as it found it.
class DiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = DiskRoot();
        ASSERT_FALSE(root.empty()) << "these tests run on the drives that tests/wipe/run-on-disk makes";
        ASSERT_TRUE(WipeFoldersAt(root).empty());
        folder = root + L"test-" + std::to_wstring(GetCurrentProcessId());
        MakeFolder(folder);
    }
    void TearDown() override {
        RemoveTree(folder);
        EXPECT_TRUE(WipeFoldersAt(root).empty());
    }
    // A file of the test's own on the drive, written through to the disk.
    static void WriteThrough(const std::wstring& path, const std::string& bytes) { WriteFileThrough(path, bytes); }

    std::wstring root;
    std::wstring folder;
};

}  // namespace sweepora::test

#pragma once
// The NTFS volume tests/ntfs/run-on-disk makes for these tests, as a drive of the test prefix, and its raw
// image, read while the volume is unmounted so that everything the file system wrote is in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NtfsImage.h"
#include "common/Sandbox.h"

namespace sweepora::test {

// "K:\" of the volume; empty when the tests were not started by run-on-disk.
std::wstring NtfsRoot();

// A fixture on the NTFS drive: each test works in a folder of its own, which it leaves behind removed.
class NtfsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Unmounts the volume, reads its image and mounts it again. Every handle to the drive must be closed.
    std::unique_ptr<NtfsImage> Examine();
    static void WriteThrough(const std::wstring& path, const std::string& bytes) { WriteFileThrough(path, bytes); }

    std::wstring root;    // "K:\"
    std::wstring folder;  // the test's own folder on it
};

// What a list of hits says, for a failed expectation.
std::string Described(const std::vector<NtfsImage::Hit>& hits);

}  // namespace sweepora::test

// The free-space wipe on a real NTFS volume, read afterwards as an examiner reads it: what files deleted the
// plain way left in the file table's freed records (names, small contents kept inside the record) and in
// their folder's freed index blocks is nowhere outside the records in use, the volume has its space back,
// and every other file is as it was.
#include <gmock/gmock.h>

#include "NtfsDisk.h"
#include "common/Sandbox.h"
#include "support/FastRandom.h"
#include "support/Error.h"
#include "wipe/FreeSpaceWipe.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

using ::testing::HasSubstr;

uint64_t FreeBytes(const std::wstring& root) {
    std::optional<VolumeSpace> space = SpaceOf(root);
    return space ? space->free : 0;
}

std::string RandomBytes(size_t size, uint64_t seed) {
    std::string bytes(size, '\0');
    FastRandom(seed).Fill(bytes.data(), size);
    return bytes;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

TEST_F(NtfsTest, AWipeLeavesNoNameAndNoSmallContentOfFilesDeletedBeforeIt) {
    RegistrySandbox registry;  // the records of the wipe's folder
    const std::string tag = std::to_string(GetCurrentProcessId());
    const std::string content = "wiped-content-" + tag + "-";
    const std::wstring name = Wide("wiped-name-" + tag + "-");
    // Deleted the plain way with their folder, as a user deletes a folder: enough small files (kept inside
    // their records) that the file table has hundreds of free records and the folder's index its own blocks.
    const std::wstring gone = folder + L"\\gone";
    ASSERT_TRUE(CreateDirectoryW(gone.c_str(), nullptr));
    for (int at = 0; at < 400; ++at) {
        std::string text = content + std::to_string(at) + std::string(300 + at % 300, 'c');
        WriteThrough(gone + L"\\" + name + std::to_wstring(at) + L".txt", text);
    }
    for (int at = 0; at < 400; ++at) ASSERT_TRUE(DeleteFileW((gone + L"\\" + name + std::to_wstring(at) + L".txt").c_str()));
    ASSERT_TRUE(RemoveDirectoryW(gone.c_str()));
    // Bystanders: a small file kept inside its record, a large one.
    const std::string small = RandomBytes(500, 1), large = RandomBytes(3 << 20, 2);
    WriteThrough(folder + L"\\kept-small.bin", small);
    WriteThrough(folder + L"\\kept-large.bin", large);
    {
        std::unique_ptr<NtfsImage> image = Examine();
        ASSERT_FALSE(image->FindLeft(content).empty()) << "the plain delete must have left the contents";
        ASSERT_FALSE(image->FindNameLeft(name).empty()) << "the plain delete must have left the names";
    }
    const uint64_t freeBefore = FreeBytes(root);

    FreeSpaceWipe wipe;
    wipe.ProgressInterval = 0;
    std::wstring tableProgress;
    wipe.OnProgress = [&](const WipeProgress& progress) {
        if (progress.fileTable) tableProgress = ProgressText(progress);
    };
    WipeResult result = wipe.Run(root, 1);

    ASSERT_TRUE(result.Wiped()) << ToUtf8(result.error);
    EXPECT_GE(result.records, 400u);
    EXPECT_THAT(tableProgress, HasSubstr(L"Wiping the file table: "));
    EXPECT_NEAR(static_cast<double>(FreeBytes(root)), static_cast<double>(freeBefore),
                static_cast<double>(FreeSpaceWipe::kSpaceTolerance));
    std::unique_ptr<NtfsImage> image = Examine();
    EXPECT_TRUE(image->FindLeft(content).empty()) << Described(image->FindLeft(content));
    EXPECT_TRUE(image->FindNameLeft(name).empty()) << Described(image->FindNameLeft(name));
    EXPECT_EQ(ReadFileBytes(folder + L"\\kept-small.bin"), small);
    EXPECT_EQ(ReadFileBytes(folder + L"\\kept-large.bin"), large);
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((root + L"Sweepora-wipe-*").c_str(), &entry);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "the wipe's folder is left";
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// Another program that keeps space it took during the wipe: the volume ends with less free space than it
// began with, and the wipe says so instead of claiming success.
TEST_F(NtfsTest, AWipeAfterWhichTheVolumeHasLessFreeSpaceIsAnError) {
    RegistrySandbox registry;
    const std::wstring other = folder + L"\\written-meanwhile.bin";
    FreeSpaceWipe wipe;
    wipe.ProgressInterval = 0;
    bool written = false;
    wipe.OnProgress = [&](const WipeProgress& progress) {
        if (written || !progress.fileTable) return;  // the reserve is free then
        written = true;
        WriteThrough(other, std::string(16 << 20, 'x'));
    };
    WipeResult result = wipe.Run(root, 1);

    ASSERT_TRUE(written);
    EXPECT_FALSE(result.Wiped());
    EXPECT_THAT(result.error, HasSubstr(root + L" has "));
    EXPECT_THAT(result.error, HasSubstr(L"less free space than before the wipe"));
}

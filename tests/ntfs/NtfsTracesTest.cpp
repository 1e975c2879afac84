// What an examiner reads on a real NTFS volume after a file is gone. A plain delete, the control, leaves the
// file's name and (for a small file, kept inside its record) its content in the freed record and the name in
// its folder's index: the examination must find both, or its silence elsewhere would mean nothing.
#include <gmock/gmock.h>

#include "NtfsDisk.h"
#include "common/Sandbox.h"

using namespace sweepora::test;

TEST_F(NtfsTest, APlainDeleteLeavesNameAndSmallContentForTheExaminer) {
    const std::wstring name = L"plain-delete-control-name.txt";
    const std::string content = "plain delete control content 7f3a";
    // Enough files that the folder's index leaves its record for index blocks.
    for (int at = 0; at < 40; ++at)
        WriteThrough(folder + L"\\bystander-with-a-long-name-" + std::to_wstring(at) + L".txt", "bystander");
    WriteThrough(folder + L"\\" + name, content);
    ASSERT_TRUE(DeleteFileW((folder + L"\\" + name).c_str()));

    std::unique_ptr<NtfsImage> image = Examine();
    const auto contentLeft = image->FindLeft(content);
    const auto nameLeft = image->FindNameLeft(name);
    EXPECT_TRUE(std::any_of(contentLeft.begin(), contentLeft.end(),
                            [](const auto& hit) { return hit.place == NtfsImage::Place::RecordFreed; }))
        << Described(contentLeft);
    EXPECT_TRUE(std::any_of(nameLeft.begin(), nameLeft.end(),
                            [](const auto& hit) { return hit.place == NtfsImage::Place::RecordFreed; }))
        << Described(nameLeft);
    EXPECT_TRUE(std::any_of(nameLeft.begin(), nameLeft.end(),
                            [](const auto& hit) { return hit.place == NtfsImage::Place::IndexRecord; }))
        << Described(nameLeft);
}

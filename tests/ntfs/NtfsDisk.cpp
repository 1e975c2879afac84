#include "NtfsDisk.h"

#include "common/Sandbox.h"
#include "support/Error.h"

namespace sweepora::test {

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length && length < MAX_PATH ? value : L"";
}

// Runs the volume's control script and waits until it says it is done.
bool Control(const wchar_t* what) {
    const std::wstring script = Environment(L"SWEEPORA_NTFS_CONTROL");
    const std::wstring done = L"C:\\sweepora-ntfs-test\\" + std::wstring(what) + L".done";
    DeleteFileW(done.c_str());
    const bool ran = !script.empty() &&
                     RunHostProgram(L"/bin/sh", L"\"" + script + L"\" " + what + L" \"" + FromUtf8(HostPathOf(done)) + L"\"",
                                    [&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; });
    DeleteFileW(done.c_str());
    return ran;
}

}  // namespace

std::wstring NtfsRoot() {
    std::wstring drive = Environment(L"SWEEPORA_NTFS_DRIVE");
    return drive.empty() ? drive : drive + L"\\";
}

void NtfsTest::SetUp() {
    root = NtfsRoot();
    ASSERT_FALSE(root.empty()) << "these tests run on the volume that tests/ntfs/run-on-disk makes";
    folder = root + L"test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
}

void NtfsTest::TearDown() { RemoveTree(folder); }

std::unique_ptr<NtfsImage> NtfsTest::Examine() {
    EXPECT_TRUE(Control(L"unmount")) << "the volume could not be unmounted";
    auto image = std::make_unique<NtfsImage>(Environment(L"SWEEPORA_NTFS_IMAGE"));
    EXPECT_TRUE(Control(L"mount")) << "the volume could not be mounted again";
    for (int waited = 0; waited < 5000 && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20)
        Sleep(20);
    EXPECT_TRUE(image->Ok()) << "the image is no NTFS volume";
    return image;
}

std::string Described(const std::vector<NtfsImage::Hit>& hits) {
    std::string text;
    for (const auto& hit : hits)
        text += std::string(PlaceName(hit.place)) + " at " + std::to_string(hit.offset) +
                (hit.place == NtfsImage::Place::Elsewhere ? "" : " (record " + std::to_string(hit.record) + ")") + "; ";
    return text;
}

}  // namespace sweepora::test

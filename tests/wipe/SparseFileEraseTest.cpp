// A sparse file on a real small drive: its holes hold no data, and overwriting them would take room the
// drive may not have. Whoever erases it, the file is overwritten whole or not touched at all, and the drive
// is never left fuller than it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Dustvane.h"
#include "shred/WipeFile.h"
#include "support/FileErase.h"
#include "support/ProgramFlags.h"
#include "wipe/WipeDisk.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

constexpr int64_t kMiB = 1024 * 1024;

// Data the file really holds, at these places of it.
struct Piece {
    int64_t offset;
    std::string bytes;
};

void WritePieces(const std::wstring& path, const std::vector<Piece>& pieces) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (const Piece& piece : pieces) {
        LARGE_INTEGER at{};
        at.QuadPart = piece.offset;
        DWORD written = 0;
        ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
        ASSERT_TRUE(WriteFile(file, piece.bytes.data(), static_cast<DWORD>(piece.bytes.size()), &written, nullptr));
    }
    FlushFileBuffers(file);
    CloseHandle(file);
}

std::string ReadPiece(const std::wstring& path, int64_t offset, size_t length) {
    std::string bytes(length, '\0');
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    DWORD got = 0;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    ReadFile(file, bytes.data(), static_cast<DWORD>(length), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

int64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class SparseFileEraseTest : public DiskTest {
protected:
    ~SparseFileEraseTest() override {
        ShredMethod = 0;
        ShredPasses = 1;
    }

    // Each eraser gives the reason it reported for the file staying (empty: it said the file went).
    struct Eraser {
        const char* what;
        std::function<std::wstring(const std::wstring& file)> erase;
    };
    std::vector<Eraser> Erasers() {
        return {
            {"shred",
             [](const std::wstring& file) {
                 std::wstring reason;
                 return WipeFile(file, {}, &reason) ? std::wstring() : reason;
             }},
            {"erase",
             [this](const std::wstring& file) {
                 TDustvane engine;
                 std::map<std::wstring, std::wstring> failures;
                 engine.OnItemFailed = [&](const EraseItem& item, const std::wstring& reason) {
                     failures[item.path] = reason;
                 };
                 engine.DeleteFolderTree(folder, false);
                 return failures[file];
             }},
        };
    }
    // The preview says what the erase would.
    static std::wstring Preview(const std::wstring& folder, const std::wstring& file) {
        TDustvane engine;
        engine.Mode = EraseMode::Plan;
        std::map<std::wstring, std::wstring> failures;
        engine.OnItemFailed = [&](const EraseItem& item, const std::wstring& reason) { failures[item.path] = reason; };
        engine.DeleteFolderTree(folder, false);
        return failures[file];
    }
};

}  // namespace

TEST_F(SparseFileEraseTest, ASparseFileBiggerThanTheDriveIsNotTouchedAndTheDriveKeepsItsFreeSpace) {
    const std::wstring file = folder + L"\\disk image.vhd";
    const int64_t size = 1024 * kMiB;  // eight times the drive
    const std::vector<Piece> pieces = {{0, "boot sector of the user's image"},
                                       {300 * kMiB, "a file inside the image"},
                                       {size - 4096, std::string(4096, 'z')}};
    for (const Eraser& eraser : Erasers()) {
        SCOPED_TRACE(eraser.what);
        MakeSparseFile(file, size);
        WritePieces(file, pieces);
        const uint64_t freeBefore = FreeBytes(root);

        EXPECT_EQ(Preview(folder, file).rfind(L"The drive lacks the free space to overwrite it whole (", 0), 0u);
        const std::wstring reason = eraser.erase(file);
        EXPECT_EQ(reason.rfind(L"The drive lacks the free space to overwrite it whole (", 0), 0u)
            << testing::PrintToString(reason);
        EXPECT_NE(reason.find(L"nothing of it was changed"), std::wstring::npos);
        EXPECT_EQ(SizeOf(file), size);
        for (const Piece& piece : pieces)
            EXPECT_EQ(ReadPiece(file, piece.offset, piece.bytes.size()), piece.bytes) << "offset " << piece.offset;
        EXPECT_EQ(FreeBytes(root), freeBefore);
        DeleteFileW(file.c_str());
    }
}

TEST_F(SparseFileEraseTest, ASparseFileTheDriveHasRoomForIsOverwrittenWholeAndTheDriveIsNoFullerAfterwards) {
    const std::wstring file = folder + L"\\sparse log.dat";
    for (const Eraser& eraser : Erasers()) {
        SCOPED_TRACE(eraser.what);
        const uint64_t freeBefore = FreeBytes(root);
        MakeSparseFile(file, 16 * kMiB);
        WritePieces(file, {{8 * kMiB, "the log's one secret line"}});

        EXPECT_EQ(eraser.erase(file), L"");
        EXPECT_FALSE(FileExists(file));
        EXPECT_GE(FreeBytes(root), freeBefore);
    }
}

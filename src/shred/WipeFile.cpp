#include "shred/WipeFile.h"

#include <windows.h>

#include <array>

#include "support/Error.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/RandomBlocks.h"
#include "ui/ProcessMessages.h"

namespace sweepora {

namespace {

constexpr DWORD kBlockSize = 16384;
using Block = std::array<uint8_t, kBlockSize>;

// Fills the blocks of one repetition and returns how many steps it has.
using PrepareBlocks = int (*)(Block (&blocks)[3]);

int PrepareOnePass(Block (&blocks)[3]) {
    blocks[0].fill(0xFF);
    return 1;
}

int PrepareTwoPass(Block (&blocks)[3]) {
    blocks[0].fill(0x00);
    blocks[1].fill(0xFF);
    return 2;
}

int PrepareDoD(Block (&blocks)[3]) {
    FillRandomBlocks(blocks[0].data(), blocks[1].data(), blocks[2].data(), kBlockSize);
    return 3;
}

// One step: the block repeated from the file's first byte to its last, the last write shortened to what
// remains. CancelRequested is looked at after every full block (never before the first), which ends the
// step; otherwise pending messages may be processed (the queue itself is looked at every few
// milliseconds, as each look costs more than writing a block). The step is flushed, so each pattern
// reaches the disk rather than only the cache. False when a write or the flush failed or wrote less
// than asked.
bool WriteStep(HANDLE file, const Block& block) {
    LARGE_INTEGER zero{}, size{};
    if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) || !GetFileSizeEx(file, &size)) return false;
    uint64_t remaining = static_cast<uint64_t>(size.QuadPart);
    bool complete = true;
    while (remaining > 0) {
        DWORD piece = remaining < kBlockSize ? static_cast<DWORD>(remaining) : kBlockSize;
        DWORD written = 0;
        if (!WriteFile(file, block.data(), piece, &written, nullptr) || written != piece) {
            complete = false;
            break;
        }
        remaining -= piece;
        if (piece < kBlockSize) break;
        if (CancelRequested) break;
        ui::ProcessMessagesAtMostEvery();
    }
    return FlushFileBuffers(file) && complete;
}

void Shred(const std::wstring& path, int passes, PrepareBlocks prepare) {
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    DWORD openError = file ? 0 : GetLastError();
    bool complete = true;
    if (file) {
        Block blocks[3];
        for (int repetition = 0; repetition < passes; ++repetition) {
            int steps = prepare(blocks);
            for (int step = 0; step < steps; ++step)
                if (!WriteStep(file.get(), blocks[step])) complete = false;
        }
    }
    bool gone = FinishShred(path, file);
    if (openError) throw AppError(SystemErrorText(openError));
    if (CancelRequested) return;
    if (!complete) throw AppError(L"The file was not fully overwritten: " + path);
    if (!gone) throw AppError(L"The file could not be deleted: " + path);
}

}  // namespace

bool FinishShred(const std::wstring& path, UniqueFile& file) {
    if (file) {
        FlushFileBuffers(file.get());
        file.reset();
    }
    if (CancelRequested) return false;
    // The folder, a meaningless number (random part plus the tick count, summed in 64 bits), the extension.
    uint64_t number = static_cast<uint64_t>(RandomBetween(1000, 8999)) + static_cast<uint64_t>(GetTickCount());
    std::wstring target = FolderOf(path) + std::to_wstring(number) + ExtensionOf(path);
    if (!MoveFileExW(LongPathForm(path).c_str(), LongPathForm(target).c_str(), 0)) target = path;
    DeleteFileW(LongPathForm(target).c_str());
    return !PathExists(target);
}

void WipeOnePass(const std::wstring& path, int passes) { Shred(path, passes, PrepareOnePass); }
void WipeTwoPass(const std::wstring& path, int passes) { Shred(path, passes, PrepareTwoPass); }
void WipeDoD(const std::wstring& path, int passes) { Shred(path, passes, PrepareDoD); }

bool WipeFile(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    // Only files are shredded: a folder must not be renamed to a number.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path))
        return DeleteFileW(longPath.c_str()) && !PathExists(path);
    // Archive alone clears read-only, hidden and system; a file that has just that is not written to.
    if (attributes != FILE_ATTRIBUTE_ARCHIVE) SetFileAttributesW(longPath.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    try {
        switch (ShredMethod) {
            case 0: WipeOnePass(path, ShredPasses); break;
            case 1: WipeTwoPass(path, ShredPasses); break;
            case 2: WipeDoD(path, ShredPasses); break;
            default: return false;
        }
    } catch (const AppError&) {
        return false;
    }
    return true;
}

}  // namespace sweepora

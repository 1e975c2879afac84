#include "shred/WipeFile.h"

#include <windows.h>

#include <array>

#include "support/Error.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/RandomBlocks.h"
#include "support/WorkProgress.h"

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

// One step of the shared loop: CancelRequested is looked at after every full block (never before the
// first), which ends the step; otherwise the step reports its progress at the pace of blocks.
bool WriteStep(HANDLE file, const Block& block) {
    return OverwriteStep(file, block.data(), kBlockSize, [] {
        if (CancelRequested) return false;
        ReportWorkProgress(WorkPace::Block);
        return true;
    }) == 0;
}

// True when the open file has other names: then only this name goes, and its content, which the other
// names still show, is not written.
bool RemoveOnlyThisName(const std::wstring& path, DWORD attributes, UniqueFile& file, const WipeLog& log) {
    TOpenFileFacts facts;
    if (!GetOpenFileFacts(file.get(), facts) || facts.Links <= 1) return false;
    file.reset();
    if (!RemoveThisNameOnly(path, attributes)) throw AppError(L"The file could not be deleted: " + path);
    if (log) log(OtherNamesKeptLine(path));
    return true;
}

// attributes: the file's own (INVALID_FILE_ATTRIBUTES when unknown). Nothing of the file changes unless it
// can be opened for writing; a file that is not overwritten whole keeps its name, its content and its marks.
void Shred(const std::wstring& path, DWORD attributes, int passes, PrepareBlocks prepare, const WipeLog& log) {
    DWORD openError = 0;
    UniqueFile file = OpenToOverwrite(path, attributes, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, openError);
    if (!file) throw AppError(SystemErrorText(openError) + L": " + path);
    if (RemoveOnlyThisName(path, attributes, file, log)) return;
    bool complete = true;
    Block blocks[3];
    for (int repetition = 0; repetition < passes; ++repetition) {
        int steps = prepare(blocks);
        for (int step = 0; step < steps; ++step)
            if (!WriteStep(file.get(), blocks[step])) complete = false;
    }
    if (CancelRequested || !complete) {
        RestoreAttributes(file.get(), attributes);
        if (CancelRequested) return;
        throw AppError(L"The file was not fully overwritten: " + path);
    }
    if (!FinishShred(path, file)) throw AppError(L"The file could not be deleted: " + path);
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

void WipeOnePass(const std::wstring& path, int passes) { Shred(path, INVALID_FILE_ATTRIBUTES, passes, PrepareOnePass, {}); }
void WipeTwoPass(const std::wstring& path, int passes) { Shred(path, INVALID_FILE_ATTRIBUTES, passes, PrepareTwoPass, {}); }
void WipeDoD(const std::wstring& path, int passes) { Shred(path, INVALID_FILE_ATTRIBUTES, passes, PrepareDoD, {}); }

bool WipeFile(const std::wstring& path, const WipeLog& log) {
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    // Only files are shredded: a folder must not be renamed to a number.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path))
        return DeleteFileW(longPath.c_str()) && !PathExists(path);
    static const PrepareBlocks methods[] = {PrepareOnePass, PrepareTwoPass, PrepareDoD};
    if (ShredMethod < 0 || ShredMethod > 2) return false;
    try {
        Shred(path, attributes, ShredPasses, methods[ShredMethod], log);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

}  // namespace sweepora

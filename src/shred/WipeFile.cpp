#include "shred/WipeFile.h"

#include <windows.h>

#include "support/Error.h"
#include "support/FastRandom.h"
#include "support/FileOverwrite.h"
#include "support/Paths.h"
#include "support/ProgramFlags.h"
#include "support/WorkProgress.h"

namespace sweepora {

namespace {

// CancelRequested is looked at after every full block (never before the first), which ends the shred;
// otherwise the shred reports its progress at the pace of blocks.
bool KeepGoing() {
    if (CancelRequested) return false;
    ReportWorkProgress(WorkPace::Block);
    return true;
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
void Shred(const std::wstring& path, DWORD attributes, int method, int passes, const WipeLog& log) {
    DWORD openError = 0;
    UniqueFile file = OpenToOverwrite(path, attributes, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, openError);
    if (!file) throw AppError(SystemErrorText(openError) + L": " + path);
    if (RemoveOnlyThisName(path, attributes, file, log)) return;
    DWORD error = OverwriteByMethod(file.get(), method, passes, KeepGoing);
    if (CancelRequested || error) {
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
    uint64_t number = 1000 + FastRandom().Next() % 8000 + static_cast<uint64_t>(GetTickCount());
    std::wstring target = FolderOf(path) + std::to_wstring(number) + ExtensionOf(path);
    if (!MoveFileExW(LongPathForm(path).c_str(), LongPathForm(target).c_str(), 0)) target = path;
    DeleteFileW(LongPathForm(target).c_str());
    return !PathExists(target);
}

void WipeOnePass(const std::wstring& path, int passes) { Shred(path, INVALID_FILE_ATTRIBUTES, 0, passes, {}); }
void WipeTwoPass(const std::wstring& path, int passes) { Shred(path, INVALID_FILE_ATTRIBUTES, 1, passes, {}); }
void WipeDoD(const std::wstring& path, int passes) { Shred(path, INVALID_FILE_ATTRIBUTES, 2, passes, {}); }

bool WipeFile(const std::wstring& path, const WipeLog& log) {
    const std::wstring longPath = LongPathForm(path);
    DWORD attributes = GetFileAttributesW(longPath.c_str());
    // Only files are shredded: a folder must not be renamed to a number.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(path))
        return DeleteFileW(longPath.c_str()) && !PathExists(path);
    if (ShredMethod < 0 || ShredMethod >= kOverwriteMethods) return false;
    try {
        Shred(path, attributes, ShredMethod, ShredPasses, log);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

}  // namespace sweepora

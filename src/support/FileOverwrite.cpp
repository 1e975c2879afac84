/*
 * Overwrites the contents of an open file in place, and opens, renames, deletes and re-marks files
 * for that work. OpenToOverwrite lifts the attributes that are in the way, OverwriteByMethod runs
 * one or more OverwriteStep passes over the whole file, and RestoreAttributes can put the marks
 * back. Most of the work goes through the open handle, so it stays with the same file even if its
 * name changes. The generator of random data is kept per thread.
 */
#include "support/FileOverwrite.h"

#include <algorithm>
#include <vector>

#include "support/FastRandom.h"
#include "support/Handles.h"
#include "support/Paths.h"

namespace sweepora {

namespace {

// Each thread seeds its generator once: a seed per file would cost a call to the system per file.
FastRandom& ThreadRandom() {
    // Needs no lock, as no other thread uses it. Seeding happens at a thread's first call and may
    // raise an AppError, which OverwriteByMethod passes on instead of returning a code.
    thread_local FastRandom random;
    return random;
}

void Complement(uint8_t* block, size_t length) {
    for (size_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(~block[i]);
}

}  // namespace

DWORD OverwriteStep(HANDLE file, const BlockFill& fill, const std::function<bool()>& afterFullBlock) {
    LARGE_INTEGER zero{}, size{};
    // Each step starts again at the beginning, because the step before left the file pointer at
    // the end. The size read here bounds the writing, so the file does not grow.
    if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) || !GetFileSizeEx(file, &size)) return GetLastError();
    uint64_t remaining = static_cast<uint64_t>(size.QuadPart);
    // A small file needs no more buffer than its own size.
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(remaining, kOverwriteBlockSize)));
    DWORD error = 0;
    while (remaining > 0) {
        DWORD piece = remaining < kOverwriteBlockSize ? static_cast<DWORD>(remaining) : kOverwriteBlockSize;
        fill(block.data(), piece);
        DWORD written = 0;
        if (!WriteFile(file, block.data(), piece, &written, nullptr)) {
            error = GetLastError();
            break;
        }
        // A short write counts as a failure, since part of the old content would remain.
        if (written != piece) {
            error = ERROR_WRITE_FAULT;
            break;
        }
        remaining -= piece;
        // Asked only after full blocks: a file of two blocks and 10 bytes asks twice, and the last
        // 10 bytes pass without a question. An empty function means no questions.
        if (piece == kOverwriteBlockSize && afterFullBlock && !afterFullBlock()) {
            error = ERROR_CANCELLED;
            break;
        }
    }
    // Flushed also after a failure: what was written should not linger only in the cache.
    if (!FlushFileBuffers(file) && !error) error = GetLastError();
    return error;
}

DWORD OverwriteByMethod(HANDLE file, int method, int passes, const std::function<bool()>& afterFullBlock) {
    if (method < 0 || method >= kOverwriteMethods) return ERROR_INVALID_PARAMETER;
    FastRandom& random = ThreadRandom();
    auto fillRandom = [&random](uint8_t* block, size_t length) { random.Fill(block, length); };
    // One repetition is a single random step for method 0, random, complement, random for method
    // 2, and two random steps for any other accepted method. Two passes of method 2 thus write the
    // file six times. With passes at 0 or below nothing is written and the result is 0.
    for (int repetition = 0; repetition < passes; ++repetition) {
        // The complement step draws the first step's numbers again from a copy of the generator.
        FastRandom first = random;
        if (DWORD error = OverwriteStep(file, fillRandom, afterFullBlock)) return error;
        if (method == 0) continue;
        if (method == 2) {
            // A byte written as 0x3A in the first step becomes 0xC5 here. This relies on both
            // steps asking for the same piece lengths, because Fill drops the unused rest of its
            // last 8-byte number.
            DWORD error = OverwriteStep(file, [&first](uint8_t* block, size_t length) {
                first.Fill(block, length);
                Complement(block, length);
            }, afterFullBlock);
            if (error) return error;
        }
        if (DWORD error = OverwriteStep(file, fillRandom, afterFullBlock)) return error;
    }
    return 0;
}

UniqueFile OpenToOverwrite(const std::wstring& path, DWORD attributes, DWORD extraAccess, DWORD share, DWORD& error) {
    const std::wstring longPath = LongPathForm(path);
    const bool known = attributes != INVALID_FILE_ATTRIBUTES;
    const bool readOnly = known && (attributes & FILE_ATTRIBUTE_READONLY);
    // A read-only file cannot be opened for writing, so the mark goes before the open.
    // INVALID_FILE_ATTRIBUTES means the marks are unknown, and then none are touched.
    if (readOnly) SetFileAttributesW(longPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    UniqueFile file(CreateFileW(longPath.c_str(), GENERIC_READ | GENERIC_WRITE | extraAccess, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    // Saved at once, because putting the attributes back below can replace the thread's last
    // error.
    error = file ? 0 : GetLastError();
    if (!file) {
        if (readOnly) SetFileAttributesW(longPath.c_str(), attributes);
        return file;
    }
    // Archive alone clears read-only, hidden and system; a file that has just that is not written to.
    if (known && attributes != FILE_ATTRIBUTE_ARCHIVE) {
        FILE_BASIC_INFO basic{};  // zero times: left as they are
        basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic));
    }
    return file;
}

void RestoreAttributes(HANDLE file, DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES || attributes == FILE_ATTRIBUTE_ARCHIVE) return;
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    // In this structure attributes of 0 mean "leave as they are", so a file without marks is given
    // NORMAL to clear the archive mark.
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic));
}

bool GetOpenFileFacts(HANDLE file, TOpenFileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    facts.Size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.Links = info.nNumberOfLinks;
    return true;
}

bool RenameOpenFile(HANDLE file, const std::wstring& target) {
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    // The structure already has room for one character, so the zero-filled buffer also leaves the
    // name terminated. FileNameLength counts bytes without that zero: 10 characters give 20.
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // An existing file at target makes the rename fail instead of being replaced.
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    target.copy(info->FileName, target.size());
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool DeleteOpenFile(HANDLE file) {
    // This only marks the file for deletion; the name goes when the handle is closed. The handle
    // must have been opened with DELETE access.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

bool RemoveThisNameOnly(const std::wstring& path, DWORD originalAttributes) {
    // Opens a link itself rather than its target, and shares everything so that handles open
    // elsewhere with compatible sharing do not block it.
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        if (originalAttributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(LongPathForm(path).c_str(), originalAttributes ? originalAttributes : FILE_ATTRIBUTE_NORMAL);
        return false;
    }
    // The attributes belong to the file and not to one name, so they are restored after the delete
    // mark is set; a read-only mark put back earlier would make the delete fail. They are restored
    // after a refused delete too.
    const bool removed = DeleteOpenFile(file.get());
    // Read-only had to go for the delete; the other names keep the marks they had.
    if (originalAttributes != INVALID_FILE_ATTRIBUTES) {
        FILE_BASIC_INFO basic{};  // zero times: left as they are
        basic.FileAttributes = originalAttributes ? originalAttributes : FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic));
    }
    return removed;
}

std::wstring OtherNamesKeptLine(const std::wstring& path) {
    return L"[File] Only this name removed, the content stays under its other names: " + path;
}

}  // namespace sweepora

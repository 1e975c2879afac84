#include "support/FileOverwrite.h"

#include <winioctl.h>

#include <algorithm>
#include <vector>

#include "support/FastRandom.h"
#include "support/FileIdentity.h"
#include "support/Handles.h"
#include "support/MeaninglessName.h"
#include "support/Paths.h"

namespace sweepora {

namespace {

// Each thread seeds its generator once: a seed per file would cost a call to the system per file.
FastRandom& ThreadRandom() {
    thread_local FastRandom random;
    return random;
}

void Complement(uint8_t* block, size_t length) {
    for (size_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(~block[i]);
}

}  // namespace

DWORD OverwriteStep(HANDLE file, const std::vector<TByteRange>& ranges, const BlockFill& fill,
                    const std::function<bool()>& afterFullBlock) {
    uint64_t largest = 0;
    for (const TByteRange& range : ranges) largest = std::max(largest, range.length);
    // A small file needs no more buffer than its own size.
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(largest, kOverwriteBlockSize)));
    DWORD error = 0;
    for (const TByteRange& range : ranges) {
        LARGE_INTEGER start{};
        start.QuadPart = static_cast<LONGLONG>(range.offset);
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
            error = GetLastError();
            break;
        }
        for (uint64_t remaining = range.length; remaining > 0;) {
            DWORD piece = remaining < kOverwriteBlockSize ? static_cast<DWORD>(remaining) : kOverwriteBlockSize;
            fill(block.data(), piece);
            DWORD written = 0;
            if (!WriteFile(file, block.data(), piece, &written, nullptr)) {
                error = GetLastError();
                break;
            }
            if (written != piece) {
                error = ERROR_WRITE_FAULT;
                break;
            }
            remaining -= piece;
            if (piece == kOverwriteBlockSize && afterFullBlock && !afterFullBlock()) {
                error = ERROR_CANCELLED;
                break;
            }
        }
        if (error) break;
    }
    // Flushed also after a failure: what was written should not linger only in the cache.
    if (!FlushFileBuffers(file) && !error) error = GetLastError();
    return error;
}

DWORD OverwriteStep(HANDLE file, const BlockFill& fill, const std::function<bool()>& afterFullBlock) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return GetLastError();
    return OverwriteStep(file, {{0, static_cast<uint64_t>(size.QuadPart)}}, fill, afterFullBlock);
}

DWORD OverwriteByMethod(HANDLE file, int method, int passes, const std::vector<TByteRange>& ranges,
                        const std::function<bool()>& afterFullBlock) {
    if (method < 0 || method >= kOverwriteMethods) return ERROR_INVALID_PARAMETER;
    FastRandom& random = ThreadRandom();
    auto fillRandom = [&random](uint8_t* block, size_t length) { random.Fill(block, length); };
    for (int repetition = 0; repetition < passes; ++repetition) {
        // The complement step draws the first step's numbers again from a copy of the generator.
        FastRandom first = random;
        if (DWORD error = OverwriteStep(file, ranges, fillRandom, afterFullBlock)) return error;
        if (method == 0) continue;
        if (method == 2) {
            DWORD error = OverwriteStep(file, ranges, [&first](uint8_t* block, size_t length) {
                first.Fill(block, length);
                Complement(block, length);
            }, afterFullBlock);
            if (error) return error;
        }
        if (DWORD error = OverwriteStep(file, ranges, fillRandom, afterFullBlock)) return error;
    }
    return 0;
}

namespace {

// The parts of a sparse or compressed file that the file system has allocated, up to size, in order;
// false when it cannot tell (Wine answers ERROR_NOT_SUPPORTED, as do file systems without sparse files).
bool AllocatedRanges(HANDLE file, uint64_t size, std::vector<TByteRange>& ranges) {
    std::vector<TByteRange> found;
    std::vector<FILE_ALLOCATED_RANGE_BUFFER> answer(256);
    uint64_t from = 0;
    while (from < size) {
        FILE_ALLOCATED_RANGE_BUFFER query{};
        query.FileOffset.QuadPart = static_cast<LONGLONG>(from);
        query.Length.QuadPart = static_cast<LONGLONG>(size - from);
        DWORD bytes = 0;
        const BOOL whole = DeviceIoControl(file, FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof(query), answer.data(),
                                           static_cast<DWORD>(answer.size() * sizeof(answer[0])), &bytes, nullptr);
        if (!whole && GetLastError() != ERROR_MORE_DATA) return false;
        const size_t count = bytes / sizeof(answer[0]);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t offset = static_cast<uint64_t>(answer[i].FileOffset.QuadPart);
            const uint64_t end = std::min<uint64_t>(size, offset + static_cast<uint64_t>(answer[i].Length.QuadPart));
            if (offset < end) found.push_back({offset, end - offset});
        }
        if (whole) break;
        if (count == 0) return false;
        from = static_cast<uint64_t>(answer[count - 1].FileOffset.QuadPart + answer[count - 1].Length.QuadPart);
    }
    ranges = std::move(found);
    return true;
}

// FILE_COMPRESSION_INFO, which the headers do not declare: what a compressed file occupies on its volume.
struct CompressionInfo {
    LARGE_INTEGER CompressedFileSize;
    WORD CompressionFormat;
    UCHAR CompressionUnitShift, ChunkShift, ClusterShift, Reserved[3];
};

// The free space of the volume that path lies on, for this user, and the volume's cluster size; false when
// the volume cannot be told.
bool VolumeRoom(const std::wstring& path, uint64_t& available, uint64_t& cluster) {
    const std::wstring longPath = LongPathForm(path);
    std::wstring root(longPath.size() + 2, L'\0');
    if (!GetVolumePathNameW(longPath.c_str(), root.data(), static_cast<DWORD>(root.size()))) return false;
    root.resize(wcslen(root.c_str()));
    ULARGE_INTEGER toCaller{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &toCaller, &total, &free)) return false;
    available = toCaller.QuadPart;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        cluster = uint64_t{sectorsPerCluster} * bytesPerSector;
    return true;
}

}  // namespace

bool PlanOverwrite(HANDLE file, const std::wstring& path, TOverwritePlan& plan) {
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard))) return false;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic))) basic.FileAttributes = 0;
    const uint64_t size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
    uint64_t occupied = static_cast<uint64_t>(standard.AllocationSize.QuadPart);
    const bool compressed = basic.FileAttributes & FILE_ATTRIBUTE_COMPRESSED;
    CompressionInfo compression{};
    if (compressed && GetFileInformationByHandleEx(file, FileCompressionInfo, &compression, sizeof(compression)))
        occupied = static_cast<uint64_t>(compression.CompressedFileSize.QuadPart);
    plan = {};
    if (size > 0) plan.ranges.push_back({0, size});
    // A file that occupies less than its size has holes (Wine shows no sparse mark, only that).
    const bool holes = (basic.FileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) || occupied < size;
    const bool mapped = size > 0 && (holes || compressed) && AllocatedRanges(file, size, plan.ranges);
    // Writing into allocated parts of an uncompressed file takes no new room; anything else may take as
    // much as it writes, whole clusters, less what the file occupies now. (The volume is asked only then:
    // most files need nothing of it.)
    if (size == 0 || (mapped && !compressed) || (!holes && !compressed)) return true;
    uint64_t cluster = 0;
    if (!VolumeRoom(path, plan.available, cluster)) plan.available = 0;
    if (cluster == 0) cluster = 64 * 1024;  // the largest usual cluster: too much room asked rather than too little
    uint64_t writes = 0;
    for (const TByteRange& range : plan.ranges) writes += (range.length + cluster - 1) / cluster * cluster;
    plan.needed = writes > occupied ? writes - occupied : 0;
    return true;
}

UniqueFile OpenToOverwrite(const std::wstring& path, DWORD attributes, DWORD extraAccess, DWORD share, DWORD& error) {
    const std::wstring longPath = LongPathForm(path);
    const bool known = attributes != INVALID_FILE_ATTRIBUTES;
    const bool readOnly = known && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly) SetFileAttributesW(longPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    UniqueFile file = OpenWalkedEntry(path, GENERIC_READ | GENERIC_WRITE | extraAccess, share, FILE_ATTRIBUTE_NORMAL, error);
    if (!file) {
        // Also where the handle led elsewhere: the mark was lifted from what it led to, so it goes back there.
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
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    target.copy(info->FileName, target.size());
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool DeleteOpenFile(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

bool RemoveThisNameOnly(const std::wstring& path, DWORD originalAttributes) {
    UniqueFile file(CreateFileW(LongPathForm(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        if (originalAttributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(LongPathForm(path).c_str(), originalAttributes ? originalAttributes : FILE_ATTRIBUTE_NORMAL);
        return false;
    }
    // The name goes under a meaningless one first, so that the records keep nothing of it; it comes back
    // when the name stays.
    const std::wstring renamed = RenameToMeaninglessName(file.get(), path);
    const bool removed = DeleteOpenFile(file.get());
    if (!removed && !renamed.empty()) RenameOpenFile(file.get(), LongPathForm(path));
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

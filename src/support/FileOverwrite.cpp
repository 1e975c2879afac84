#include "support/FileOverwrite.h"

#include <winioctl.h>

#include <algorithm>
#include <vector>

#include "support/FastRandom.h"
#include "support/FileIdentity.h"
#include "support/Handles.h"
#include "support/MeaninglessName.h"
#include "support/Paths.h"
#include "support/WorkInOrder.h"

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

// One write of the overwrite: length bytes at offset.
struct Piece {
    uint64_t offset = 0;
    DWORD length = 0;
};

// The ranges cut into blocks of kOverwriteBlockSize, the last one of each range shortened to what remains.
std::vector<Piece> PiecesOf(const std::vector<TByteRange>& ranges) {
    std::vector<Piece> pieces;
    for (const TByteRange& range : ranges)
        for (uint64_t done = 0; done < range.length;) {
            const uint64_t left = range.length - done;
            const DWORD length = left < kOverwriteBlockSize ? static_cast<DWORD>(left) : kOverwriteBlockSize;
            pieces.push_back({range.offset + done, length});
            done += length;
        }
    return pieces;
}

// Writes a piece where it belongs; position is where the file pointer stands and moves on with the write.
DWORD WritePiece(HANDLE file, const Piece& piece, const uint8_t* data, uint64_t& position) {
    if (piece.offset != position) {
        LARGE_INTEGER start{};
        start.QuadPart = static_cast<LONGLONG>(piece.offset);
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return GetLastError();
        position = piece.offset;
    }
    DWORD written = 0;
    if (!WriteFile(file, data, piece.length, &written, nullptr)) return GetLastError();
    position += written;
    return written == piece.length ? 0 : ERROR_WRITE_FAULT;
}

// From this many blocks on, the next blocks are filled on a second thread while one is written: making
// random data takes about as long as handing it to the system, and the two then overlap. A smaller file is
// done before a thread would have started.
constexpr size_t kFillAheadFrom = 8;
constexpr size_t kBlocksAhead = 3;

}  // namespace

DWORD OverwriteStep(HANDLE file, const std::vector<TByteRange>& ranges, const BlockFill& fill,
                    const std::function<bool()>& afterFullBlock) {
    const std::vector<Piece> pieces = PiecesOf(ranges);
    DWORD error = 0;
    uint64_t position = ~uint64_t{0};
    // After each write: a full block asks whether to go on.
    auto wrote = [&](const Piece& piece, DWORD result) {
        error = result;
        if (!error && piece.length == kOverwriteBlockSize && afterFullBlock && !afterFullBlock()) error = ERROR_CANCELLED;
    };
    if (pieces.size() < kFillAheadFrom) {
        uint64_t largest = 0;
        for (const Piece& piece : pieces) largest = std::max<uint64_t>(largest, piece.length);
        // A small file needs no more buffer than its own size.
        std::vector<uint8_t> block(static_cast<size_t>(largest));
        for (const Piece& piece : pieces) {
            fill(block.data(), piece.length);
            wrote(piece, WritePiece(file, piece, block.data(), position));
            if (error) break;
        }
    } else {
        // The fill thread is at most kBlocksAhead blocks ahead of the block being written, so one buffer
        // more than that is never filled and written at once. Blocks are filled in their order, as the
        // complement step needs.
        std::vector<std::vector<uint8_t>> buffers(kBlocksAhead + 1, std::vector<uint8_t>(kOverwriteBlockSize));
        WorkInOrder pipeline;
        pipeline.workers = 1;
        pipeline.ahead = kBlocksAhead;
        pipeline.work = [&](size_t index, int) { fill(buffers[index % buffers.size()].data(), pieces[index].length); };
        pipeline.done = [&](size_t index) {
            // Blocks already filled when the step stopped are not written.
            if (!error) wrote(pieces[index], WritePiece(file, pieces[index], buffers[index % buffers.size()].data(), position));
        };
        pipeline.stop = [&] { return error != 0; };
        pipeline.Run(pieces.size());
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

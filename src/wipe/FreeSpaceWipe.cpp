#include "wipe/FreeSpaceWipe.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <deque>
#include <vector>

#include "support/Error.h"
#include "support/FastRandom.h"
#include "support/Handles.h"
#include "support/Paths.h"
#include "support/SizeText.h"
#include "wipe/WipeFolders.h"

namespace sweepora {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kBlock = 1u << 20;  // a multiple of every sector size
constexpr uint64_t kSpaceCheckEvery = 16ull << 20;
// The file table's growth shows in the free space: each window of it used must have given at least one
// record per kMostIndexBytesPerRecord (what a small file's name takes in its folder's index, with room to
// spare), else the table itself took the space.
constexpr uint64_t kGrowthWindow = 512ull << 10;
constexpr uint64_t kMostIndexBytesPerRecord = 512;
constexpr uint64_t kRecordsPerSpaceCheck = 64;
constexpr double kSpeedWindowSeconds = 3;
constexpr int kMaxLateRounds = 4;

constexpr DWORD kBulkFlags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH;
constexpr DWORD kCachedFlags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_WRITE_THROUGH;

bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A block buffer aligned for unbuffered writes.
class BlockBuffer {
public:
    BlockBuffer() : data_(VirtualAlloc(nullptr, kBlock, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (!data_) throw AppError(L"There is not enough memory for the wipe's buffer.");
    }
    ~BlockBuffer() { VirtualFree(data_, 0, MEM_RELEASE); }
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;
    void* Data() const noexcept { return data_; }

private:
    void* data_;
};

// What a run shares between its passes: where it writes, its data, its counts and its progress.
struct RunState {
    RunState(const FreeSpaceWipe& wipe, std::wstring volume)
        : owner(wipe), onProgress(wipe.OnProgress), progressInterval(wipe.ProgressInterval), root(std::move(volume)) {}

    const FreeSpaceWipe& owner;
    const std::function<void(const WipeProgress&)>& onProgress;
    unsigned progressInterval;
    std::wstring root;
    std::wstring folder;
    uint64_t reserve = 0;
    FastRandom random;
    BlockBuffer buffer;
    WipeProgress progress;
    uint64_t filesMade = 0;
    uint64_t smallFoldersMade = 0;  // numbered over the run, so that a folder a pass left never stands in the way
    uint64_t recordsTaken = 0;
    uint64_t clusterBytes = 4096;
    Clock::time_point lastReport{};
    std::deque<std::pair<Clock::time_point, uint64_t>> samples;  // for the speed of the last seconds

    bool Stopping() const noexcept { return owner.StopRequested(); }

    void Written(DWORD bytes, bool force = false) {
        progress.written += bytes;
        Clock::time_point now = Clock::now();
        if (!force && now - lastReport < std::chrono::milliseconds(progressInterval)) return;
        lastReport = now;
        samples.emplace_back(now, progress.written);
        while (samples.size() > 2 && std::chrono::duration<double>(now - samples[1].first).count() >= kSpeedWindowSeconds)
            samples.pop_front();
        if (samples.size() >= 2) {
            double seconds = std::chrono::duration<double>(samples.back().first - samples.front().first).count();
            if (seconds > 0) progress.bytesPerSecond = (samples.back().second - samples.front().second) / seconds;
        }
        if (onProgress) onProgress(progress);
    }

    UniqueFile NewFile(const std::wstring& in, wchar_t kind, DWORD flags, DWORD& error) {
        std::wstring path = JoinPath(in, FillFileName(kind, filesMade + 1));
        // Nobody else may open a fill file; the system deletes it when this handle closes, however the
        // process ends.
        UniqueFile file(CreateFileW(LongPathForm(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, flags, nullptr));
        error = file ? 0 : GetLastError();
        if (file) ++filesMade;
        return file;
    }

    [[noreturn]] void WriteFailed(DWORD error) const {
        throw AppError(L"Writing to " + root + L" failed: " + SystemErrorText(error));
    }
};

// One pass: one fill of the free space, then its files cut to nothing and closed, which deletes them.
class Pass {
public:
    explicit Pass(RunState& run) : run_(run) {}
    // Also when the pass failed: nothing of it stays, and no file is left that a full volume cannot delete.
    ~Pass() {
        // A file deleted while its handle is open is first renamed by some file systems (ntfs-3g), which
        // takes room a full volume lacks: each is cut to nothing first, which gives its space back.
        for (const UniqueFile& file : files_) {
            LARGE_INTEGER start{};
            if (SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) SetEndOfFile(file.get());
        }
        files_.clear();
        for (const auto& [folder, number] : small_)
            DeleteFileW(LongPathForm(JoinPath(SmallFilesFolder(folder), FillFileName(L's', number))).c_str());
        for (uint64_t folder : smallFolders_) RemoveDirectoryW(LongPathForm(SmallFilesFolder(folder)).c_str());
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Run() {
        if (!WriteBulk(true) && run_.Stopping()) return;
        // While the reserve is free, the folder's index has room for the names of the small files.
        if (!run_.Stopping()) WipeFileTable();
        // The last step: the reserve too, then what unbuffered blocks cannot reach. The file for the end is
        // made while there is room for it.
        DWORD error = 0;
        UniqueFile tail = run_.NewFile(run_.folder, L'f', kCachedFlags, error);
        if (!tail && !IsDiskFull(error)) run_.WriteFailed(error);
        WriteBulk(false);
        if (tail && !run_.Stopping()) WriteTail(tail.get());
        files_.push_back(std::move(tail));
        TakeLateSpace();
        run_.Written(0, true);
    }

private:
    // Blocks into files of at most kMaxFillFileBytes, until the free space is down to the reserve (keepReserve)
    // or the volume is full. Each finished file is flushed, so its data is on the disk before it goes.
    bool WriteBulk(bool keepReserve) {
        const uint64_t floor = keepReserve ? run_.reserve : 0;
        uint64_t sinceCheck = 0, free = 0;  // free: at the last check
        for (;;) {
            if (run_.Stopping()) return false;
            // The space is asked every few blocks, and before every block near the end: a write refused for
            // want of space makes the file system first write out all it holds in its cache, at a higher
            // cost than a flush.
            if (sinceCheck >= kSpaceCheckEvery || free <= floor + sinceCheck + kSpaceCheckEvery) {
                std::optional<VolumeSpace> space = SpaceOf(run_.root);
                if (!space) throw AppError(NotReadyText(run_.root));
                free = space->free;
                sinceCheck = 0;
                if (keepReserve && free <= run_.reserve + kBlock) return false;
                if (!keepReserve && free < kBlock) {
                    EndCurrentFile();
                    return true;
                }
            }
            if (!current_ || currentSize_ + kBlock > kMaxFillFileBytes) {
                EndCurrentFile();
                DWORD error = 0;
                UniqueFile file = run_.NewFile(run_.folder, L'f', kBulkFlags, error);
                if (!file) {
                    if (IsDiskFull(error)) return true;
                    run_.WriteFailed(error);
                }
                current_ = file.get();
                currentSize_ = 0;
                files_.push_back(std::move(file));
            }
            run_.random.Fill(run_.buffer.Data(), kBlock);
            DWORD done = 0;
            BOOL ok = WriteFile(current_, run_.buffer.Data(), kBlock, &done, nullptr);
            DWORD error = ok ? 0 : GetLastError();
            currentSize_ += done;
            sinceCheck += done;
            run_.Written(done);
            if (ok && done == kBlock) continue;
            if (!ok && !IsDiskFull(error)) run_.WriteFailed(error);
            // Full: this file takes no more (a short unbuffered write leaves it at an unaligned end).
            EndCurrentFile();
            return true;
        }
    }

    // Space that the file system gives back only once what is written is on the disk (blocks of files
    // deleted just before, blocks it kept in reserve for files it was growing) goes to further files for
    // the end, until a round finds none.
    void TakeLateSpace() {
        for (int round = 0; round < kMaxLateRounds && !run_.Stopping(); ++round) {
            for (const UniqueFile& file : files_) FlushFileBuffers(file.get());
            DWORD error = 0;
            UniqueFile late = run_.NewFile(run_.folder, L'f', kCachedFlags, error);
            if (!late) return;
            const uint64_t before = run_.progress.written;
            WriteTail(late.get());
            files_.push_back(std::move(late));
            if (run_.progress.written == before) return;
        }
    }

    void EndCurrentFile() {
        if (current_) FlushFileBuffers(current_);
        current_ = nullptr;
    }

    // Through the cache, the space that whole blocks could not take: ever smaller writes down to a byte,
    // none larger than the space the volume reports (when it reports any), since each refused write can
    // cost the file system a commit of its journal; no more than a fill file may hold.
    void WriteTail(HANDLE tail) {
        auto fitting = [this](DWORD size) {
            std::optional<VolumeSpace> space = SpaceOf(run_.root);
            return space && space->free > 0 && space->free < size ? static_cast<DWORD>(std::bit_floor(space->free)) : size;
        };
        uint64_t inFile = 0;
        for (DWORD size = fitting(kBlock); size > 0 && inFile + size <= kMaxFillFileBytes && !run_.Stopping();) {
            run_.random.Fill(run_.buffer.Data(), size);
            DWORD done = 0;
            BOOL ok = WriteFile(tail, run_.buffer.Data(), size, &done, nullptr);
            DWORD error = ok ? 0 : GetLastError();
            inFile += done;
            run_.Written(done);
            if (ok && done == size) continue;
            if (!ok && !NoRoom(error)) run_.WriteFailed(error);
            size = fitting(size / 2);
        }
        Flush(tail);
    }

    // A closed small file of size random bytes; whether all of it was written (and, when askResident,
    // stayed in its file-table record). nullopt when the volume takes no more files.
    std::optional<bool> MakeSmallFile(DWORD size, bool askResident) {
        if (smallFolders_.empty() || inSmallFolder_ == kSmallFilesPerFolder) {
            const uint64_t number = run_.smallFoldersMade + 1;
            const std::wstring folder = LongPathForm(SmallFilesFolder(number));
            if (!CreateDirectoryW(folder.c_str(), nullptr)) return std::nullopt;
            run_.smallFoldersMade = number;
            smallFolders_.push_back(number);
            inSmallFolder_ = 0;
            SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        DWORD error = 0;
        UniqueFile file = run_.NewFile(SmallFilesFolder(smallFolders_.back()), L's', FILE_ATTRIBUTE_HIDDEN, error);
        if (!file) return std::nullopt;
        ++inSmallFolder_;
        small_.emplace_back(smallFolders_.back(), run_.filesMade);
        run_.random.Fill(run_.buffer.Data(), size);
        DWORD written = 0;
        if (!WriteFile(file.get(), run_.buffer.Data(), size, &written, nullptr)) {
            if (DWORD error = GetLastError(); !NoRoom(error)) run_.WriteFailed(error);
            return false;
        }
        if (written != size) return false;
        if (!askResident) return true;
        FILE_STANDARD_INFO info{};
        return GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof(info)) &&
               static_cast<uint64_t>(info.AllocationSize.QuadPart) < run_.clusterBytes;
    }

    // The most bytes a new small file keeps in its record: found by halving, in the 8-byte steps a record
    // is laid out in, each try a file of its own (content once moved out of a record stays out). 0 on a
    // file system that keeps no content in its table.
    DWORD ResidentSize() {
        DWORD fits = 0, tooLarge = kSmallFillFileBytes + 8;
        while (tooLarge - fits > 8 && !run_.Stopping()) {
            const DWORD size = (fits + tooLarge) / 2 / 8 * 8;
            std::optional<bool> resident = MakeSmallFile(size, true);
            if (!resident) return 0;
            (*resident ? fits : tooLarge) = size;
        }
        return fits;
    }

    // Small files, each filling a record of the file table, until the volume makes no more, the table
    // itself starts to grow (it never shrinks again: that space would be lost to the volume), the time for
    // the table is up or the wipe is stopped. Every record they took is overwritten: what deleted files left
    // there (names, sizes, times, small contents) is gone once they are deleted at the pass's end.
    void WipeFileTable() {
        const Clock::time_point start = Clock::now();
        const DWORD size = ResidentSize();
        if (size == 0) return;
        run_.progress.fileTable = true;
        run_.progress.records = 0;
        std::optional<VolumeSpace> space = SpaceOf(run_.root);
        uint64_t windowFree = space ? space->free : 0, windowRecords = 0;
        for (;;) {
            if (run_.Stopping() || SecondsSince(start) > run_.owner.FileTableSeconds) break;
            if (!MakeSmallFile(size, false)) break;
            ++run_.progress.records;
            if (++windowRecords % kRecordsPerSpaceCheck != 0) continue;
            run_.Written(0);
            // The names take room in the folder's index, a few bytes each; a record that the table grows
            // for takes a whole record's room.
            space = SpaceOf(run_.root);
            if (!space) break;
            const uint64_t used = windowFree > space->free ? windowFree - space->free : 0;
            if (used < kGrowthWindow) continue;
            if (windowRecords < kGrowthWindow / kMostIndexBytesPerRecord) break;
            windowFree = space->free;
            windowRecords = 0;
        }
        run_.recordsTaken += run_.progress.records;
        run_.Written(0, true);
        run_.progress.fileTable = false;
    }

    // A write refused with the volume all but full counts as one refused for want of space, whatever the
    // file system answered (ntfs-3g answers some with other errors when a record cannot grow).
    bool NoRoom(DWORD error) const {
        if (IsDiskFull(error)) return true;
        std::optional<VolumeSpace> space = SpaceOf(run_.root);
        return space && space->free < kBlock;
    }

    std::wstring SmallFilesFolder(uint64_t number) const { return JoinPath(run_.folder, SmallFilesFolderName(number)); }

    void Flush(HANDLE file) const {
        if (!FlushFileBuffers(file) && !IsDiskFull(GetLastError())) run_.WriteFailed(GetLastError());
    }

    RunState& run_;
    std::vector<UniqueFile> files_;  // cut and closed, which deletes them, at the end
    // The small files (their folder's number and their own), closed, and their folders: deleted at the end.
    std::vector<std::pair<uint64_t, uint64_t>> small_;
    std::vector<uint64_t> smallFolders_;
    uint64_t inSmallFolder_ = 0;
    HANDLE current_ = nullptr;
    uint64_t currentSize_ = 0;
};

std::wstring Plural(uint64_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

}  // namespace

uint64_t FreeSpaceWipe::ReserveFor(uint64_t volumeBytes) noexcept {
    return std::max(kMinimumReserve, volumeBytes / 100);
}

std::wstring DurationText(double seconds) {
    if (seconds < 1.5) return L"about a second";
    if (seconds < 90) return L"about " + std::to_wstring(std::lround(seconds)) + L" seconds";
    long minutes = std::lround(seconds / 60);
    if (minutes < 90) return L"about " + std::to_wstring(minutes) + L" minutes";
    long hours = minutes / 60, rest = minutes % 60;
    return L"about " + Plural(hours, L"hour", L"hours") + (rest ? L" " + Plural(rest, L"minute", L"minutes") : L"");
}

std::wstring ProgressText(const WipeProgress& progress) {
    if (progress.fileTable) return L"Wiping the file table: " + CountText(progress.records) + L" records";
    std::wstring text = ByteSizeText(progress.written) + L" of " + ByteSizeText(progress.total) + L" written";
    if (progress.bytesPerSecond > 0) {
        text += L", " + ByteSizeText(static_cast<uint64_t>(progress.bytesPerSecond)) + L"/s";
        if (progress.total > progress.written)
            text += L", " + DurationText((progress.total - progress.written) / progress.bytesPerSecond) + L" left";
    }
    return text;
}

WipeResult FreeSpaceWipe::Run(const std::wstring& path, int passes) {
    const Clock::time_point start = Clock::now();
    WipeResult result;
    result.drive = path;
    auto log = [this](const std::wstring& line) {
        if (OnLog) OnLog(line);
    };
    std::wstring root;
    std::optional<VolumeSpace> space;
    std::wstring beforeFillError;
    try {
        if (passes < 1 || passes > 5) throw AppError(L"A wipe takes 1 to 5 passes, not " + std::to_wstring(passes) + L".");
        root = VolumeRootOf(path);
        if (root.empty()) throw AppError(path + L" is not on a drive of this computer.");
        result.drive = root;
        if (std::wstring refusal = WipeRefusal(root); !refusal.empty()) throw AppError(refusal);
        result.ssd = QueryStorage && IsSolidState(QueryStorage(root));
        WipeLock lock(root);
        if (!lock.Held()) throw AppError(L"The free space of " + root + L" is being wiped already.");
        // First, so that the fill overwrites what it gives back.
        if (BeforeFill && !stop_) beforeFillError = BeforeFill(root);
        space = SpaceOf(root);
        if (!space) throw AppError(NotReadyText(root));

        RunState run(*this, root);
        run.reserve = ReserveFor(space->total);
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        if (GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
            sectorsPerCluster * bytesPerSector > 0)
            run.clusterBytes = uint64_t{sectorsPerCluster} * bytesPerSector;
        run.progress.drive = root;
        run.progress.passes = passes;
        run.progress.total = space->free * passes;
        log(L"Wiping the free space of " + root + L": " + ByteSizeText(space->free) + L" free, " +
            Plural(passes, L"pass", L"passes") + (result.ssd ? L"; a solid-state drive" : L""));
        if (!stop_) {
            WipeFolder folder(root, run.random);
            run.folder = folder.Path();
            for (int pass = 1; pass <= passes && !stop_; ++pass) {
                run.progress.pass = pass;
                const uint64_t before = run.progress.written, recordsBefore = run.recordsTaken;
                Pass(run).Run();
                if (!stop_)
                    log(L"Pass " + std::to_wstring(pass) + L": " + ByteSizeText(run.progress.written - before) +
                        L" written, " + CountText(run.recordsTaken - recordsBefore) + L" file-table records taken");
            }
        }
        result.bytes = run.progress.written;
        result.files = run.filesMade;
        result.records = run.recordsTaken;
    } catch (const std::exception& error) {
        result.error = ErrorText(error);
    }
    result.stopped = stop_;
    if (result.stopped) result.error.clear();
    // Whatever the end, the volume must have its space back.
    if (result.error.empty() && space) {
        std::optional<VolumeSpace> after = SpaceOf(root);
        if (!after)
            result.error = NotReadyText(root);
        else if (after->free + kSpaceTolerance < space->free)
            result.error = root + L" has " + ByteSizeText(space->free - after->free) +
                           L" less free space than before the wipe: something holds space the wipe should have given "
                           L"back. Look for a hidden \"" + kWipeFolderPrefix + L"...\" folder at the drive's root, or a "
                           L"program that wrote to the drive meanwhile.";
    }
    if (result.error.empty() && !result.stopped) result.error = beforeFillError;
    result.seconds = SecondsSince(start);
    if (!result.error.empty())
        log(L"Failed: " + result.error);
    else if (result.stopped)
        log(L"Stopped: the wipe's files are removed.");
    else
        log(L"Done: " + ByteSizeText(result.bytes) + L" in " + Plural(result.files, L"file", L"files") + L", " +
            DurationText(result.seconds) + L".");
    return result;
}

}  // namespace sweepora

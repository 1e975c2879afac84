#include "support/SqliteFileLayer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace sweepora {

namespace {

constexpr char kVfsName[] = "sweepora-files";
// Large enough that a browser store's transaction goes out in a few writes, small enough to hold in memory.
constexpr sqlite3_int64 kBatchLimit = 4 << 20;

sqlite3_vfs* Base(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

struct BatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    // The bytes written but not yet passed on, from file offset pendingAt on; null for files not gathered.
    std::vector<unsigned char>* pending;
    sqlite3_int64 pendingAt;
    // Pages SQLite holds through the file's memory map: they must see every write at once.
    int mappedOut;
};

BatchedFile* Of(sqlite3_file* file) { return reinterpret_cast<BatchedFile*>(file); }
const sqlite3_io_methods* Real(BatchedFile* file) { return file->real->pMethods; }

int Flush(BatchedFile* file) {
    if (!file->pending || file->pending->empty()) return SQLITE_OK;
    const int code = Real(file)->xWrite(file->real, file->pending->data(), static_cast<int>(file->pending->size()),
                                        file->pendingAt);
    // What failed stays gathered, so that later writes keep their order behind it.
    if (code == SQLITE_OK) file->pending->clear();
    return code;
}

// Gathering ends for good: what was gathered goes out, every later write goes straight through.
int StopGathering(BatchedFile* file) {
    const int code = Flush(file);
    if (code == SQLITE_OK) {
        delete file->pending;
        file->pending = nullptr;
    }
    return code;
}

int Close(sqlite3_file* file) {
    BatchedFile* batched = Of(file);
    const int flushed = Flush(batched);
    const int closed = Real(batched)->xClose(batched->real);
    delete batched->pending;
    batched->pending = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    BatchedFile* batched = Of(file);
    if (const int code = Flush(batched); code != SQLITE_OK) return code;
    return Real(batched)->xRead(batched->real, buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    BatchedFile* batched = Of(file);
    if (batched->pending && batched->mappedOut == 0) {
        std::vector<unsigned char>& pending = *batched->pending;
        const auto* bytes = static_cast<const unsigned char*>(data);
        const sqlite3_int64 end = batched->pendingAt + static_cast<sqlite3_int64>(pending.size());
        try {
            // A write that continues or overwrites what is gathered joins it.
            if (!pending.empty() && offset >= batched->pendingAt && offset <= end &&
                offset + amount - batched->pendingAt <= kBatchLimit) {
                const auto at = static_cast<size_t>(offset - batched->pendingAt);
                if (at + amount > pending.size()) pending.resize(at + amount);
                std::memcpy(pending.data() + at, bytes, amount);
                return SQLITE_OK;
            }
            if (const int code = Flush(batched); code != SQLITE_OK) return code;
            if (amount < kBatchLimit) {
                pending.assign(bytes, bytes + amount);
                batched->pendingAt = offset;
                return SQLITE_OK;
            }
        } catch (const std::bad_alloc&) {
            if (const int code = Flush(batched); code != SQLITE_OK) return code;
        }
    } else if (const int code = Flush(batched); code != SQLITE_OK) {
        return code;
    }
    return Real(batched)->xWrite(batched->real, data, amount, offset);
}

// Overwrites the file from offset from to its end with zeros and syncs them. Only what SQLite is about to
// cut off or delete is overwritten, so a crash in between loses nothing it would have kept: a journal whose
// header is zeros is no longer one to roll back, as when SQLite itself ends a transaction that way.
int ZeroFrom(sqlite3_file* file, sqlite3_int64 from) {
    static const unsigned char kZeros[256 << 10] = {};
    sqlite3_int64 size = 0;
    if (const int code = file->pMethods->xFileSize(file, &size); code != SQLITE_OK) return code;
    if (from >= size) return SQLITE_OK;
    for (sqlite3_int64 at = from; at < size;) {
        const int amount = static_cast<int>(std::min<sqlite3_int64>(size - at, sizeof kZeros));
        if (const int code = file->pMethods->xWrite(file, kZeros, amount, at); code != SQLITE_OK) return code;
        at += amount;
    }
    return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    BatchedFile* batched = Of(file);
    if (const int code = Flush(batched); code != SQLITE_OK) return code;
    if (const int code = ZeroFrom(batched->real, size); code != SQLITE_OK) return code;
    return Real(batched)->xTruncate(batched->real, size);
}

int Sync(sqlite3_file* file, int flags) {
    BatchedFile* batched = Of(file);
    if (const int code = Flush(batched); code != SQLITE_OK) return code;
    return Real(batched)->xSync(batched->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    BatchedFile* batched = Of(file);
    if (const int code = Flush(batched); code != SQLITE_OK) return code;
    return Real(batched)->xFileSize(batched->real, size);
}

int Lock(sqlite3_file* file, int level) { return Real(Of(file))->xLock(Of(file)->real, level); }

// Other processes read the file once the lock is given back.
int Unlock(sqlite3_file* file, int level) {
    BatchedFile* batched = Of(file);
    if (const int code = Flush(batched); code != SQLITE_OK) return code;
    return Real(batched)->xUnlock(batched->real, level);
}

int CheckReservedLock(sqlite3_file* file, int* result) {
    return Real(Of(file))->xCheckReservedLock(Of(file)->real, result);
}

int FileControl(sqlite3_file* file, int op, void* arg) { return Real(Of(file))->xFileControl(Of(file)->real, op, arg); }

int SectorSize(sqlite3_file* file) { return Real(Of(file))->xSectorSize(Of(file)->real); }

int DeviceCharacteristics(sqlite3_file* file) { return Real(Of(file))->xDeviceCharacteristics(Of(file)->real); }

// A database in write-ahead mode shares its state with other processes through memory, outside any call
// of this layer (the first thing such a connection does is map that memory): its writes go straight through
// from then on.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    BatchedFile* batched = Of(file);
    if (const int code = StopGathering(batched); code != SQLITE_OK) return code;
    return Real(batched)->xShmMap(batched->real, region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Real(Of(file))->xShmLock(Of(file)->real, offset, count, flags);
}

void ShmBarrier(sqlite3_file* file) { Real(Of(file))->xShmBarrier(Of(file)->real); }

int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(Of(file))->xShmUnmap(Of(file)->real, deleteFlag); }

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
    BatchedFile* batched = Of(file);
    *page = nullptr;
    if (const int code = Flush(batched); code != SQLITE_OK) return code;
    const int code = Real(batched)->xFetch(batched->real, offset, amount, page);
    if (code == SQLITE_OK && *page) ++batched->mappedOut;
    return code;
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    BatchedFile* batched = Of(file);
    if (page) --batched->mappedOut;
    return Real(batched)->xUnfetch(batched->real, offset, page);
}

const sqlite3_io_methods kMethods = {
    3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    BatchedFile* batched = Of(file);
    batched->base.pMethods = nullptr;
    batched->real = reinterpret_cast<sqlite3_file*>(batched + 1);
    batched->pending = nullptr;
    batched->pendingAt = 0;
    batched->mappedOut = 0;
    const int code = Base(vfs)->xOpen(Base(vfs), name, batched->real, flags, outFlags);
    if (!batched->real->pMethods) return code;
    // Only a database and its rollback journal: a write-ahead log is read by other processes as it grows.
    if (code == SQLITE_OK && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)))
        batched->pending = new (std::nothrow) std::vector<unsigned char>();
    // The file is closed through this layer even when opening failed.
    batched->base.pMethods = &kMethods;
    return code;
}

// SQLite deletes only a journal or a log, once nothing needs it any more. A file that cannot be opened is
// left to the delete (it may be gone already); one that cannot be overwritten stays, and SQLite hears why.
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    sqlite3_vfs* base = Base(vfs);
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
    if (!file) return SQLITE_NOMEM;
    std::memset(file, 0, static_cast<size_t>(base->szOsFile));
    int code = base->xOpen(base, name, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_JOURNAL, nullptr);
    if (code == SQLITE_OK) code = ZeroFrom(file, 0);
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
    if (code != SQLITE_OK && (code & 0xFF) != SQLITE_CANTOPEN) return code;
    return base->xDelete(base, name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return Base(vfs)->xAccess(Base(vfs), name, flags, result);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Base(vfs)->xFullPathname(Base(vfs), name, size, out);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xRandomness(Base(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Base(vfs)->xSleep(Base(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return Base(vfs)->xCurrentTime(Base(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xGetLastError(Base(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) { return Base(vfs)->xCurrentTimeInt64(Base(vfs), now); }

}  // namespace

const char* SqliteFileLayer() {
    static std::once_flag registered;
    static sqlite3_vfs vfs;
    std::call_once(registered, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(BatchedFile)) + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = kVfsName;
        vfs.pAppData = base;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
    });
    return kVfsName;
}

}  // namespace sweepora

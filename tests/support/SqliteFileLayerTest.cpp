#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/Sandbox.h"
#include "support/Sqlite.h"
#include "support/SqliteFileLayer.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

class SqliteFileLayerTest : public SandboxTest {};

// A database file opened through the layer alone, as SQLite opens it, with no connection on it.
class RawFile {
public:
    explicit RawFile(const std::wstring& path)
        : vfs_(sqlite3_vfs_find(SqliteFileLayer())),
          name_(sqlite3_create_filename(ToUtf8(path).c_str(), "", "", 0, nullptr)),
          storage_(vfs_->szOsFile / sizeof(sqlite3_int64) + 1) {
        if (vfs_->xOpen(vfs_, name_, get(), SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw AppError(L"cannot open " + path);
    }
    ~RawFile() {
        if (!closed_) get()->pMethods->xClose(get());
        sqlite3_free_filename(name_);
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    sqlite3_file* get() { return reinterpret_cast<sqlite3_file*>(storage_.data()); }
    const sqlite3_io_methods& operator*() { return *get()->pMethods; }
    void Closed() { closed_ = true; }

private:
    sqlite3_vfs* vfs_;
    sqlite3_filename name_;
    std::vector<sqlite3_int64> storage_;
    bool closed_ = false;
};

// Every call through which SQLite, or another program, could see the file finds the writes in it.
TEST_F(SqliteFileLayerTest, WhatWasWrittenIsInTheFileBeforeAnyCallThatCouldSeeIt) {
    const std::string page(4096, 'n');
    const std::string expected = page + page + std::string(8192, 'o') + page;
    const struct {
        const char* call;
        std::function<int(sqlite3_file*)> run;
    } cases[] = {
        {"sync", [](sqlite3_file* f) { return f->pMethods->xSync(f, SQLITE_SYNC_NORMAL); }},
        {"read", [](sqlite3_file* f) { char byte; return f->pMethods->xRead(f, &byte, 1, 60000); }},
        {"size", [](sqlite3_file* f) { sqlite3_int64 size; return f->pMethods->xFileSize(f, &size); }},
        {"truncate", [](sqlite3_file* f) { return f->pMethods->xTruncate(f, 65536); }},
        {"unlock", [](sqlite3_file* f) {
             const int locked = f->pMethods->xLock(f, SQLITE_LOCK_SHARED);
             return locked != SQLITE_OK ? locked : f->pMethods->xUnlock(f, SQLITE_LOCK_NONE);
         }},
        {"map", [](sqlite3_file* f) {
             sqlite3_int64 limit = 1 << 20;
             f->pMethods->xFileControl(f, SQLITE_FCNTL_MMAP_SIZE, &limit);
             void* page = nullptr;
             const int fetched = f->pMethods->xFetch(f, 4096, 4096, &page);
             if (fetched != SQLITE_OK || !page) return SQLITE_ERROR;
             return f->pMethods->xUnfetch(f, 4096, page);
         }},
        {"close", [](sqlite3_file* f) { return f->pMethods->xClose(f); }},
    };
    for (const auto& [call, run] : cases) {
        SCOPED_TRACE(call);
        const std::wstring path = scratch / FromUtf8(call);
        WriteFileBytes(path, std::string(65536, 'o'));
        RawFile file(path);
        // A page written twice (the second time in two pieces), the next page, and one further on.
        EXPECT_EQ((*file).xWrite(file.get(), std::string(4096, 'x').data(), 4096, 0), SQLITE_OK);
        EXPECT_EQ((*file).xWrite(file.get(), page.data(), 100, 0), SQLITE_OK);
        EXPECT_EQ((*file).xWrite(file.get(), page.data(), 3996, 100), SQLITE_OK);
        EXPECT_EQ((*file).xWrite(file.get(), page.data(), 4096, 4096), SQLITE_OK);
        EXPECT_EQ((*file).xWrite(file.get(), page.data(), 4096, 16384), SQLITE_OK);

        EXPECT_EQ(run(file.get()), SQLITE_OK);
        EXPECT_TRUE(ReadFileBytes(path).substr(0, 20480) == expected);
        if (std::string(call) == "close") file.Closed();
    }
}

// SQLite reads a page it holds through the file's memory map as the file is at that moment.
TEST_F(SqliteFileLayerTest, APageHeldThroughTheMapShowsLaterWritesAtOnce) {
    const std::wstring path = scratch / L"mapped";
    WriteFileBytes(path, std::string(65536, 'o'));
    RawFile file(path);
    sqlite3_int64 limit = 1 << 20;
    (*file).xFileControl(file.get(), SQLITE_FCNTL_MMAP_SIZE, &limit);
    void* page = nullptr;
    ASSERT_EQ((*file).xFetch(file.get(), 4096, 4096, &page), SQLITE_OK);
    ASSERT_NE(page, nullptr);

    const std::string written(4096, 'n');
    EXPECT_EQ((*file).xWrite(file.get(), written.data(), 4096, 4096), SQLITE_OK);
    EXPECT_TRUE(std::string(static_cast<const char*>(page), 4096) == written);
    (*file).xUnfetch(file.get(), 4096, page);
}

int64_t Count(TSqliteDatabase& db, const char* query) {
    TSqliteStatement count = db.Prepare(query);
    return count.Step() ? count.Integer(0) : -1;
}

std::wstring Integrity(TSqliteDatabase& db) {
    TSqliteStatement check = db.Prepare("PRAGMA integrity_check");
    return check.Step() ? check.Text(0) : L"";
}

// The database and its journal as a crash at that moment would leave them.
struct CrashImage {
    std::string database, journal;
};

struct Snapshots {
    std::wstring path;
    std::vector<CrashImage> images;
};

// snapshot(row): every few hundred rows, what the files hold on the disk; returns an empty text.
void Snapshot(sqlite3_context* context, int, sqlite3_value** values) {
    auto* snapshots = static_cast<Snapshots*>(sqlite3_user_data(context));
    if (sqlite3_value_int64(values[0]) % 500 == 0) {
        const std::wstring journal = snapshots->path + L"-journal";
        snapshots->images.push_back({ReadFileBytes(snapshots->path),
                                     FileExists(journal) ? ReadFileBytes(journal) : std::string()});
    }
    sqlite3_result_text(context, "", 0, SQLITE_STATIC);
}

constexpr int64_t kRows = 3000;

// A change larger than the page cache: SQLite writes changed pages into the database before the commit,
// once the journal that restores them is synced; a crash at any moment leaves files that open whole.
// Pages come back through file reads, or through the file's memory map.
TEST_F(SqliteFileLayerTest, AChangeLargerThanTheCacheIsReadBackAndACrashMidwayRollsItBack) {
    int crashes = 0;
    for (const char* reads : {"PRAGMA mmap_size = 0", "PRAGMA mmap_size = 268435456"}) {
        SCOPED_TRACE(reads);
        const std::wstring path = scratch / L"store.db";
        DeleteFileW(path.c_str());
        {
            TSqliteDatabase db(path, TSqliteDatabase::Mode::Create);
            db.Execute(("PRAGMA journal_mode = DELETE; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(kRows) + ") INSERT INTO t SELECT i, 'old ' || printf('%.200c', 'o') FROM n;")
                           .c_str());
        }
        const std::string before = ReadFileBytes(path);
        Snapshots snapshots{path, {}};
        TSqliteDatabase db(path);
        sqlite3_create_function(db.get(), "snapshot", 1, SQLITE_UTF8, &snapshots, Snapshot, nullptr, nullptr);
        db.Execute(reads);
        db.Execute("PRAGMA cache_size = 10; BEGIN IMMEDIATE;"
                   "UPDATE t SET v = 'new ' || printf('%.200c', 'n') || snapshot(id);");
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t WHERE v LIKE 'new %'"), kRows);

        int changedBeforeCommit = 0;
        for (size_t at = 0; at < snapshots.images.size(); ++at) {
            const CrashImage& image = snapshots.images[at];
            changedBeforeCommit += image.database != before;
            const std::wstring crashed = scratch / (L"crashed" + std::to_wstring(++crashes) + L".db");
            WriteFileBytes(crashed, image.database);
            if (!image.journal.empty()) WriteFileBytes(crashed + L"-journal", image.journal);
            TSqliteDatabase after(crashed);
            EXPECT_EQ(Count(after, "SELECT COUNT(*) FROM t WHERE v LIKE 'old %'"), kRows) << "crash " << at;
            EXPECT_EQ(Integrity(after), L"ok") << "crash " << at;
        }
        EXPECT_GT(changedBeforeCommit, 0) << "no page was written before the commit";

        db.Execute("COMMIT");
        EXPECT_EQ(Integrity(db), L"ok");
        TSqliteDatabase other(path, TSqliteDatabase::Mode::ReadOnly);
        EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM t WHERE v LIKE 'new %'"), kRows);
    }
}

}  // namespace

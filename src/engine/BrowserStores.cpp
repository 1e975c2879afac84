// Changing the databases and files that browsers keep their traces in: one transaction, nothing left
// readable, and nothing touched while the browser has the store open.
#include "engine/Dustvane.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "support/Error.h"
#include "support/FileContents.h"
#include "support/FileFinder.h"
#include "support/MaskMatch.h"
#include "support/Paths.h"
#include "support/Sqlite.h"
#include "support/WorkProgress.h"

namespace sweepora {

void TDustvane::ClearStoreReport() {
    BrowsersToClose.clear();
    StoreFailed = false;
    FilesLeftForRestart = 0;
    KeysRefused = 0;
}

void TDustvane::LeaveHeldStore(const std::wstring& path, const std::wstring& browser) {
    WriteLog(L"[Error]: " + path + L" is in use: close " + browser + L", then erase again.");
    if (std::find(BrowsersToClose.begin(), BrowsersToClose.end(), browser) == BrowsersToClose.end())
        BrowsersToClose.push_back(browser);
    ReportFailure(FileItem(path), L"In use: close " + browser + L", then erase again.");
}

namespace {

// The rows of each table of the database (virtual tables, which need their modules, left out).
std::map<std::wstring, int64_t> RowsPerTable(TSqliteDatabase& db) {
    std::vector<std::wstring> tables;
    TSqliteStatement names = db.Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND sql NOT LIKE 'CREATE VIRTUAL%'");
    while (names.Step()) tables.push_back(names.Text(0));
    std::map<std::wstring, int64_t> rows;
    for (const std::wstring& table : tables) {
        std::wstring quoted = table;
        for (size_t at = quoted.find(L'"'); at != std::wstring::npos; at = quoted.find(L'"', at + 2))
            quoted.insert(at, 1, L'"');
        TSqliteStatement count = db.Prepare(("SELECT COUNT(*) FROM \"" + ToUtf8(quoted) + "\"").c_str());
        rows[table] = count.Step() ? count.Integer(0) : 0;
    }
    return rows;
}

// The tables that lost rows, and how many each.
std::map<std::wstring, int64_t> RowsGone(const std::map<std::wstring, int64_t>& before, TSqliteDatabase& db) {
    std::map<std::wstring, int64_t> gone;
    const std::map<std::wstring, int64_t> after = RowsPerTable(db);
    for (const auto& [table, rows] : before) {
        auto left = after.find(table);
        int64_t now = left == after.end() ? 0 : left->second;
        if (now < rows) gone[table] = rows - now;
    }
    return gone;
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// The write-ahead log's running checksum over whole 8-byte steps, in the byte order its magic names.
struct WalChecksum {
    bool bigEndian;
    uint32_t first = 0, second = 0;
    void Add(const std::string& bytes, size_t at, size_t length) {
        auto word = [&](size_t offset) {
            uint32_t value = BigEndian32(bytes, offset);
            return bigEndian ? value : (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
        };
        for (size_t offset = at; offset + 8 <= at + length; offset += 8) {
            first += word(offset) + second;
            second += word(offset + 4) + first;
        }
    }
};

// The database as its file and the committed frames of its write-ahead log make it, read as bytes: no
// SQLite connection opens the file, so neither it nor its log or shared-memory file is written.
std::string DatabaseImage(const std::wstring& path) {
    std::string image = ReadWholeFile(path);
    const std::string log = IsExistingFile(path + L"-wal") ? ReadWholeFile(path + L"-wal") : std::string();
    if (log.size() >= 32 && (BigEndian32(log, 0) & ~1u) == 0x377F0682) {
        WalChecksum sum{.bigEndian = (BigEndian32(log, 0) & 1) != 0};
        const size_t pageSize = BigEndian32(log, 8) == 1 ? 65536 : BigEndian32(log, 8);
        const uint32_t salt1 = BigEndian32(log, 16), salt2 = BigEndian32(log, 20);
        sum.Add(log, 0, 24);
        bool valid = pageSize >= 512 && sum.first == BigEndian32(log, 24) && sum.second == BigEndian32(log, 28);
        std::vector<std::pair<size_t, size_t>> pending;  // page number, offset of its bytes in the log
        for (size_t frame = 32; valid && frame + 24 + pageSize <= log.size(); frame += 24 + pageSize) {
            if (BigEndian32(log, frame + 8) != salt1 || BigEndian32(log, frame + 12) != salt2) break;
            sum.Add(log, frame, 8);
            sum.Add(log, frame + 24, pageSize);
            if (sum.first != BigEndian32(log, frame + 16) || sum.second != BigEndian32(log, frame + 20)) break;
            pending.emplace_back(BigEndian32(log, frame), frame + 24);
            // A commit frame carries the database's size: the frames up to it are the database's now.
            if (const uint32_t pages = BigEndian32(log, frame + 4)) {
                for (const auto& [page, at] : pending) {
                    if (page == 0) continue;
                    if (image.size() < page * pageSize) image.resize(page * pageSize);
                    image.replace((page - 1) * pageSize, pageSize, log, at, pageSize);
                }
                pending.clear();
                image.resize(static_cast<size_t>(pages) * pageSize);
            }
        }
    }
    // A database in memory keeps no write-ahead log: the image says it uses the older journal.
    if (image.size() >= 20) image[18] = image[19] = 1;
    return image;
}

}  // namespace

void TDustvane::ReportRowsGone(const std::wstring& path, const std::map<std::wstring, int64_t>& gone) {
    for (const auto& [table, rows] : gone) ReportItem(MakeEraseItem(EraseItemKind::DatabaseRows, path, table, 0, rows));
}

void TDustvane::PlanDatabaseEdit(const std::wstring& path, const std::function<void(TSqliteDatabase&)>& edit) {
    // The edit runs on a copy in memory of what the file and its log hold; the copy goes when the plan has
    // counted what the edit would delete.
    const std::string image = DatabaseImage(path);
    TSqliteDatabase copy;
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size() ? image.size() : 1));
    if (!bytes) throw SqliteError(SQLITE_NOMEM, L"SQLite: out of memory: " + path);
    std::copy(image.begin(), image.end(), bytes);
    RaiseIfSqliteFailed(copy.get(), sqlite3_deserialize(copy.get(), "main", bytes, image.size(), image.size(),
                                                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE));
    copy.Execute("PRAGMA temp_store = MEMORY; BEGIN");
    const std::map<std::wstring, int64_t> before = RowsPerTable(copy);
    edit(copy);
    ReportRowsGone(path, RowsGone(before, copy));
}

bool TDustvane::EditBrowserDatabase(const std::wstring& path, const std::wstring& browser,
                                    const std::function<void(TSqliteDatabase&)>& edit) {
    if (!IsExistingFile(path) || IsLink(path)) return false;
    // The browser keeps its databases open while it runs (and its journal or log beside them).
    for (const wchar_t* suffix : {L"", L"-wal", L"-journal"}) {
        if (IsHeldByAnotherProgram(path + suffix)) {
            LeaveHeldStore(path, browser);
            return false;
        }
    }
    try {
        if (Planning()) {
            PlanDatabaseEdit(path, edit);
            return true;
        }
        TSqliteDatabase db(path);
        // Freed content is overwritten with zeros; a journal kept between transactions is cut to nothing;
        // temporary tables stay in memory. Pages are read through a memory map of the file rather than a
        // file call each, and a page cache that holds a browser's database whole keeps the changed pages
        // until the commit (deletes, then the vacuum, go over every page).
        db.Execute("PRAGMA secure_delete = ON; PRAGMA journal_size_limit = 0; PRAGMA temp_store = MEMORY; "
                   "PRAGMA mmap_size = 268435456; PRAGMA cache_size = -65536;");
        db.Execute("BEGIN IMMEDIATE");
        std::map<std::wstring, int64_t> gone;
        try {
            const std::map<std::wstring, int64_t> before = RowsPerTable(db);
            edit(db);
            gone = RowsGone(before, db);
            db.Execute("COMMIT");
        } catch (...) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        db.Execute("VACUUM");
        TSqliteStatement checkpoint = db.Prepare("PRAGMA wal_checkpoint(TRUNCATE)");
        if (checkpoint.Step() && checkpoint.Integer(0) != 0)
            throw SqliteError(SQLITE_BUSY, L"SQLite: the write-ahead log could not be emptied");
        WriteLog(L"[File] Cleaned: " + path);
        ReportRowsGone(path, gone);
        return true;
    } catch (const SqliteError& error) {
        if (error.Busy()) {
            LeaveHeldStore(path, browser);
            return false;
        }
        WriteLog(L"[Error]: " + path + L": " + error.Text());
        StoreFailed = true;
        ReportFailure(FileItem(path), error.Text());
        return false;
    }
}

void TDustvane::EraseBrowserFile(const std::wstring& path, const std::wstring& browser) {
    if (!IsExistingFile(path)) return;
    if (IsHeldByAnotherProgram(path)) {
        LeaveHeldStore(path, browser);
        return;
    }
    try {
        EraseFile(path);
    } catch (const std::exception& error) {
        WriteLog(L"[Error]: " + path + L": " + ErrorText(error));
        StoreFailed = true;
        ReportFailure(FileItem(path), ErrorText(error));
    }
}

void TDustvane::EraseBrowserFilesIn(const std::wstring& folder, std::wstring_view masks, const std::wstring& browser) {
    if (!IsExistingFolder(folder) || IsLink(folder)) return;
    TFileFinder finder;
    finder.RootPath = folder;
    finder.IncludeSubfolders = false;
    finder.ListFolders = false;
    finder.FileMasks = SplitMasks(masks);
    ReportUnusableEntriesOf(finder);
    for (const TFoundItem& file : finder.FindAll()) EraseBrowserFile(file.Path, browser);
}

void TDustvane::EraseFilesBelow(const std::wstring& folder) {
    if (!IsExistingFolder(folder) || IsLink(folder)) return;
    TFileFinder finder;
    finder.RootPath = folder;
    finder.ListFolders = false;
    ReportUnusableEntriesOf(finder);
    std::vector<std::wstring> files;
    for (const TFoundItem& file : finder.FindAll()) files.push_back(file.Path);
    // One cache file that cannot be erased does not stop the others.
    EraseFiles(files, {});
}

void TDustvane::DeleteUnkeptCookies(TSqliteDatabase& db, const char* table, const char* hostColumn,
                                    const TKeepList& keep) {
    const std::string from = std::string(" FROM ") + table;
    TSqliteStatement hosts = db.Prepare(("SELECT " + std::string(hostColumn) + ", COUNT(*)" + from + " GROUP BY " +
                                         hostColumn).c_str());
    // Read whole before deleting: the walk may run along the table's own index.
    std::vector<std::pair<std::wstring, int64_t>> counted;
    while (hosts.Step()) counted.emplace_back(hosts.Text(0), hosts.Integer(1));
    TSqliteStatement remove = db.Prepare(("DELETE" + from + " WHERE " + hostColumn + " = ?1").c_str());
    for (const auto& [host, rows] : counted) {
        if (keep.count(host)) continue;
        remove.Bind(1, host);
        remove.Step();
        remove.Reset();
        if (!Planning())
            for (int64_t row = 0; row < rows; ++row) WriteLog(L"Deleted: " + host);
    }
}

}  // namespace sweepora

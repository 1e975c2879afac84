#pragma once
// What the browser store tests share: making databases the way a browser leaves them, and reading back
// their rows and raw bytes.
#include <string>
#include <vector>

#include "common/Sandbox.h"
#include "support/Paths.h"
#include "support/Sqlite.h"

namespace sweepora::test {

enum class Journal { Rollback, Persist, WalWithFrames };

// Creates the database from the statements. Persist keeps the journal file (with its old pages) between
// transactions; WalWithFrames leaves the rows written after the schema in the write-ahead log, as a
// browser that was ended abruptly does.
inline void MakeDatabase(const std::wstring& path, const std::string& schema, const std::string& rows,
                         Journal journal = Journal::Rollback) {
    MakeFolder(FolderOf(path));
    TSqliteDatabase db(path, TSqliteDatabase::Mode::Create);
    db.Execute(journal == Journal::Persist         ? "PRAGMA journal_mode = PERSIST"
               : journal == Journal::WalWithFrames ? "PRAGMA journal_mode = WAL"
                                                   : "PRAGMA journal_mode = DELETE");
    db.Execute(schema.c_str());
    if (journal == Journal::WalWithFrames) {
        db.Execute("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA wal_autocheckpoint = 0");
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    db.Execute(rows.c_str());
    if (journal == Journal::Persist) db.Execute("UPDATE meta SET value = value");  // old pages into the journal
}

// Each row of the query as its columns joined by "|".
inline std::vector<std::wstring> Rows(const std::wstring& path, const char* query) {
    TSqliteDatabase db(path, TSqliteDatabase::Mode::ReadOnly);
    TSqliteStatement rows = db.Prepare(query);
    std::vector<std::wstring> result;
    int columns = sqlite3_column_count(rows.Handle());
    while (rows.Step()) {
        std::wstring row;
        for (int column = 0; column < columns; ++column) row += (column ? L"|" : L"") + rows.Text(column);
        result.push_back(row);
    }
    return result;
}

inline std::wstring IntegrityOf(const std::wstring& path) {
    auto rows = Rows(path, "PRAGMA integrity_check");
    return rows.empty() ? L"" : rows.front();
}

// True when the database file, its write-ahead log or its journal holds the text anywhere in its bytes.
inline bool StoreHolds(const std::wstring& path, const std::string& text) {
    for (const wchar_t* suffix : {L"", L"-wal", L"-journal"})
        if (FileExists(path + suffix) && ReadFileBytes(path + suffix).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace sweepora::test

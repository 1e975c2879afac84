#pragma once
// SQLite databases of other programs (browser stores): move-only owners of a connection and a prepared
// statement, and one error type that says whether another connection held the database.
#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/Error.h"
#include "support/Handles.h"

namespace sweepora {

struct SqliteConnectionTraits {
    using Handle = sqlite3*;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::sqlite3_close_v2(h); }
};

struct SqliteStatementTraits {
    using Handle = sqlite3_stmt*;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::sqlite3_finalize(h); }
};

// A failed SQLite call: its text for the user and its primary result code.
class SqliteError : public AppError {
public:
    SqliteError(int code, std::wstring text) : AppError(std::move(text)), code_(code) {}
    int Code() const noexcept { return code_; }
    // Another connection (the browser) holds a lock that this one needed.
    bool Busy() const noexcept { return code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED; }

private:
    int code_;
};

// One prepared statement; columns and parameters count as SQLite counts them (parameters from 1).
class TSqliteStatement {
public:
    TSqliteStatement(sqlite3* db, const char* sql);

    TSqliteStatement& Bind(int index, const std::wstring& text);
    TSqliteStatement& Bind(int index, int64_t number);
    TSqliteStatement& BindUtf8(int index, const std::string& text);
    // True while a row is ready; false when the statement is done. An error raises SqliteError.
    bool Step();
    // Ready to run again with new parameters.
    void Reset();

    std::wstring Text(int column) const;
    sqlite3_stmt* Handle() const noexcept { return statement_.get(); }
    int64_t Integer(int column) const;

private:
    sqlite3* db_;
    UniqueHandle<SqliteStatementTraits> statement_;
};

class TSqliteDatabase {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    // Opens the database file; ReadWrite and ReadOnly never create one. No wait on locks: a database that
    // another connection holds raises SqliteError with Busy() at the first statement that needs it.
    explicit TSqliteDatabase(const std::wstring& path, Mode mode = Mode::ReadWrite);
    // A private database in memory (for SQLite's own functions, JSON among them).
    TSqliteDatabase();

    // Runs one or more statements that return no rows.
    void Execute(const char* sql);
    TSqliteStatement Prepare(const char* sql) { return TSqliteStatement(db_.get(), sql); }
    // True when the database has a table of that name.
    bool HasTable(const wchar_t* name);
    bool HasColumn(const wchar_t* table, const wchar_t* column);
    // Deletes every row of each table the database has; tables it lacks are passed by.
    void DeleteAllRows(std::initializer_list<const wchar_t*> tables);
    // Creates the temporary table of that name with one text column "url" holding each of the texts once.
    void CreateTempUrlTable(const char* table, const std::vector<std::wstring>& urls);
    // Rows changed by the last statement that changed rows.
    int64_t Changes() const { return sqlite3_changes64(db_.get()); }
    sqlite3* get() const noexcept { return db_.get(); }

private:
    std::wstring path_;
    UniqueHandle<SqliteConnectionTraits> db_;
};

// Raises SqliteError for a result code that is not OK, ROW or DONE, with the connection's message.
void RaiseIfSqliteFailed(sqlite3* db, int code);

}  // namespace sweepora

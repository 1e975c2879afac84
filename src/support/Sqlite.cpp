#include "support/Sqlite.h"

#include "support/SqliteFileLayer.h"

namespace sweepora {

void RaiseIfSqliteFailed(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(code & 0xFF, L"SQLite: " + FromUtf8(message));
}

TSqliteStatement::TSqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    RaiseIfSqliteFailed(db_, sqlite3_prepare_v2(db_, sql, -1, statement_.put(), nullptr));
}

TSqliteStatement& TSqliteStatement::Bind(int index, const std::wstring& text) { return BindUtf8(index, ToUtf8(text)); }

TSqliteStatement& TSqliteStatement::BindUtf8(int index, const std::string& text) {
    RaiseIfSqliteFailed(db_, sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                                                 SQLITE_UTF8));
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, int64_t number) {
    RaiseIfSqliteFailed(db_, sqlite3_bind_int64(statement_.get(), index, number));
    return *this;
}

bool TSqliteStatement::Step() {
    int code = sqlite3_step(statement_.get());
    RaiseIfSqliteFailed(db_, code);
    return code == SQLITE_ROW;
}

void TSqliteStatement::Reset() {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

std::wstring TSqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    if (!text) return {};
    return FromUtf8(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column))));
}

int64_t TSqliteStatement::Integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

TSqliteDatabase::TSqliteDatabase(const std::wstring& path, Mode mode) : path_(path) {
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                : mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                       : SQLITE_OPEN_READWRITE;
    // A handle is returned even when opening fails; its owner closes it.
    int code = sqlite3_open_v2(ToUtf8(path).c_str(), db_.put(), flags, SqliteFileLayer());
    if (code != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
        throw SqliteError(code & 0xFF, L"SQLite: " + FromUtf8(message) + L": " + path);
    }
    sqlite3_extended_result_codes(db_.get(), 1);
}

TSqliteDatabase::TSqliteDatabase() {
    RaiseIfSqliteFailed(nullptr, sqlite3_open_v2(":memory:", db_.put(), SQLITE_OPEN_READWRITE, nullptr));
}

void TSqliteDatabase::Execute(const char* sql) { RaiseIfSqliteFailed(db_.get(), sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr)); }

bool TSqliteDatabase::HasTable(const wchar_t* name) {
    TSqliteStatement query = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.Bind(1, name);
    return query.Step();
}

bool TSqliteDatabase::HasColumn(const wchar_t* table, const wchar_t* column) {
    TSqliteStatement query = Prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    query.Bind(1, table).Bind(2, column);
    return query.Step();
}

void TSqliteDatabase::DeleteAllRows(std::initializer_list<const wchar_t*> tables) {
    for (const wchar_t* table : tables)
        if (HasTable(table)) Execute(("DELETE FROM \"" + ToUtf8(table) + "\"").c_str());
}

void TSqliteDatabase::CreateTempUrlTable(const char* table, const std::vector<std::wstring>& urls) {
    Execute(("CREATE TEMP TABLE \"" + std::string(table) + "\" (url TEXT PRIMARY KEY) WITHOUT ROWID").c_str());
    TSqliteStatement insert = Prepare(("INSERT OR IGNORE INTO \"" + std::string(table) + "\" VALUES (?1)").c_str());
    for (const std::wstring& url : urls) {
        insert.Bind(1, url);
        insert.Step();
        insert.Reset();
    }
}

}  // namespace sweepora

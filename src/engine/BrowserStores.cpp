// Changing the databases and files that browsers keep their traces in: one transaction, nothing left
// readable, and nothing touched while the browser has the store open.
#include "engine/Dustvane.h"

#include <algorithm>

#include "support/Error.h"
#include "support/FileFinder.h"
#include "support/Paths.h"
#include "support/Sqlite.h"
#include "ui/ProcessMessages.h"

namespace sweepora {

void TDustvane::ClearStoreReport() {
    BrowsersToClose.clear();
    StoreFailed = false;
}

void TDustvane::LeaveHeldStore(const std::wstring& path, const std::wstring& browser) {
    WriteLog(L"[Error]: " + path + L" is in use: close " + browser + L", then erase again.");
    if (std::find(BrowsersToClose.begin(), BrowsersToClose.end(), browser) == BrowsersToClose.end())
        BrowsersToClose.push_back(browser);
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
        TSqliteDatabase db(path);
        // Freed content is overwritten with zeros; a journal kept between transactions is cut to nothing;
        // temporary tables stay in memory.
        db.Execute("PRAGMA secure_delete = ON; PRAGMA journal_size_limit = 0; PRAGMA temp_store = MEMORY;");
        db.Execute("BEGIN IMMEDIATE");
        try {
            edit(db);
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
        return true;
    } catch (const SqliteError& error) {
        if (error.Busy()) {
            LeaveHeldStore(path, browser);
            return false;
        }
        WriteLog(L"[Error]: " + path + L": " + error.Text());
        StoreFailed = true;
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
    }
}

void TDustvane::EraseFilesBelow(const std::wstring& folder) {
    if (!IsExistingFolder(folder) || IsLink(folder)) return;
    TFileFinder finder;
    finder.RootPath = folder;
    finder.ListFolders = false;
    for (const TFoundItem& file : finder.FindAll()) {
        ui::ProcessMessages();
        try {
            EraseFile(file.Path);
        } catch (const std::exception&) {
            // One cache file that cannot be erased does not stop the others.
        }
    }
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
        for (int64_t row = 0; row < rows; ++row) WriteLog(L"Deleted: " + host);
    }
}

}  // namespace sweepora

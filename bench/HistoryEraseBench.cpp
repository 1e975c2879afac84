// Erasing a browser History database: "make FILE VISITS" builds one with the browser's own tables (a URL
// for every four visits, a search term and a download for every hundred), "erase LOCALAPPDATA" runs the
// engine's Google Chrome history cleaner over the profiles below that folder and prints how long the call took.
// Timed as a whole process by bench/run-history, beside the same deletes and vacuum done by the sqlite3 shell.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "engine/BrowserSchemas.h"
#include "engine/Dustvane.h"
#include "support/Sqlite.h"
#include "support/SpecialFolders.h"

using namespace sweepora;

namespace {

void Make(const std::wstring& file, int visits) {
    DeleteFileW(file.c_str());
    TSqliteDatabase db(file, TSqliteDatabase::Mode::Create);
    db.Execute(test::kChromiumHistorySchema);
    db.Execute("BEGIN");
    TSqliteStatement url = db.Prepare(
        "INSERT INTO urls (id, url, title, visit_count, typed_count, last_visit_time) VALUES (?1, "
        "'https://site' || (?1 % 997) || '.example/page/' || ?1 || '?session=' || hex(randomblob(8)), "
        "'Page number ' || ?1, 4, 0, 13300000000000000 + ?1)");
    TSqliteStatement visit = db.Prepare(
        "INSERT INTO visits (id, url, visit_time, from_visit, transition, visit_duration) VALUES "
        "(?1, ?1 / 4 + 1, 13300000000000000 + ?1, ?1 - 1, 805306368, 1200)");
    TSqliteStatement term = db.Prepare(
        "INSERT INTO keyword_search_terms VALUES (2, ?1 / 4 + 1, 'Search words ' || ?1, 'search words ' || ?1)");
    auto run = [](TSqliteStatement& statement, int64_t number) {
        statement.Bind(1, number).Step();
        statement.Reset();
    };
    for (int at = 0; at < visits; ++at) {
        if (at % 4 == 0) run(url, at / 4 + 1);
        run(visit, at + 1);
        if (at % 100 == 0) run(term, at);
    }
    db.Execute("COMMIT");
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) return 2;
    std::wstring mode = argv[1], target = argv[2];
    int visits = argc > 3 ? _wtoi(argv[3]) : 100000;
    LocalFree(argv);
    try {
        if (mode == L"make") {
            Make(target, visits);
            return 0;
        }
        OverrideSpecialFolder(CSIDL_LOCAL_APPDATA, target);
        TDustvane engine;
        int lines = 0;
        engine.OnItemProgress = [&](TDustvane&, int64_t, int64_t, const std::wstring&) { ++lines; };
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        engine.EraseChromiumHistory(ChromiumBrowsers()[0]);
        QueryPerformanceCounter(&end);
        std::printf("%d log lines%s, %.3f s in the call\n", lines,
                    engine.StoreFailed || !engine.BrowsersToClose.empty() ? ", NOT erased" : "",
                    static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
        return engine.StoreFailed ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

// A browser database edited on a real disk: the rows the edit deleted are nowhere in the disk's raw bytes
// afterwards. SQLite keeps them beyond the database file while it works: a rollback journal holds the
// pages as they were, a write-ahead log the pages the browser wrote, and both give their room back to the
// file system when they are deleted or cut.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "engine/Dustvane.h"
#include "support/Sqlite.h"
#include "wipe/WipeDisk.h"

using namespace sweepora;
using namespace sweepora::test;

TEST_F(DiskTest, ADatabaseEditLeavesItsDeletedRowsNowhereOnTheDisk) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        const std::string trace = "sweepora-trace-" + std::to_string(GetCurrentProcessId()) + "-" + journal;
        const std::string kept = "sweepora-kept-" + std::to_string(GetCurrentProcessId()) + "-" + journal;
        const std::wstring path = folder + L"\\History-" + std::wstring(journal, journal + std::strlen(journal));
        {
            TSqliteDatabase db(path, TSqliteDatabase::Mode::Create);
            db.Execute(("PRAGMA journal_mode = " + std::string(journal)).c_str());
            db.Execute("CREATE TABLE urls(id INTEGER PRIMARY KEY, url TEXT)");
            // Enough rows for many pages, as a browser's history has; the kept ones among them.
            std::string insert = "BEGIN;";
            for (int n = 0; n < 400; ++n)
                insert += "INSERT INTO urls(url) VALUES('" + (n % 4 ? trace : kept) + "-" + std::to_string(n) +
                          std::string(200, 'x') + "');";
            db.Execute((insert + "COMMIT;").c_str());
        }
        ASSERT_TRUE(ImageHolds(trace + "-1xxx")) << "the rows must have reached the disk before the edit";

        TDustvane engine;
        ASSERT_TRUE(engine.EditBrowserDatabase(path, L"Test", [&](TSqliteDatabase& db) {
            db.Execute(("DELETE FROM urls WHERE url LIKE '" + trace + "%'").c_str());
        }));

        EXPECT_FALSE(ImageHolds(trace + "-")) << "a deleted row is still on the disk";
        EXPECT_TRUE(ImageHolds(kept + "-0xxx"));
        TSqliteDatabase db(path, TSqliteDatabase::Mode::ReadOnly);
        TSqliteStatement count = db.Prepare("SELECT count(*) FROM urls");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.Integer(0), 100);
    }
}

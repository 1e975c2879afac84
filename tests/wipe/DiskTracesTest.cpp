// Files edited on a real disk: what an edit removed is nowhere in the disk's raw bytes afterwards, also
// where the old contents lay outside the file as it is now (a database's journal and log, a replaced file).
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Dustvane.h"
#include "support/FileContents.h"
#include "support/Sqlite.h"
#include "wipe/WipeDisk.h"

using namespace sweepora;
using namespace sweepora::test;

// SQLite keeps deleted rows beyond the database file while it works: a rollback journal holds the pages as
// they were, a write-ahead log the pages the browser wrote, and both give their room back when they are
// deleted or cut.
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

// A settings file rewritten without a section (a program's recent files): the new file takes the old one's
// name, and the old one's room on the disk keeps nothing of the section.
TEST_F(DiskTest, AReplacedFileLeavesItsOldContentsNowhereOnTheDisk) {
    const std::string trace = "sweepora-recent-" + std::to_string(GetCurrentProcessId());
    const std::string kept = "[General]\r\nvolume=80\r\n";
    std::string recent = "[RecentsMRU]\r\n";
    for (int n = 0; n < 50; ++n) recent += "list" + std::to_string(n) + "=" + trace + "-" + std::to_string(n) + "\r\n";
    const std::wstring path = folder + L"\\vlc-qt-interface.ini";
    WriteThrough(path, kept + recent);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(ImageHolds(trace + "-49")) << "the section must have reached the disk before the edit";

    ReplaceFileContents(path, kept);

    EXPECT_FALSE(ImageHolds(trace + "-")) << "the removed section is still on the disk";
    EXPECT_EQ(ReadFileBytes(path), kept);
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        if (entry.cFileName[0] != L'.') names.push_back(entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    EXPECT_THAT(names, ::testing::ElementsAre(L"vlc-qt-interface.ini"));  // nothing left beside it
}

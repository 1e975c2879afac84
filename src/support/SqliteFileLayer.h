#pragma once
// A file layer under SQLite, for the databases the program edits. Two jobs:
//  - It gathers the small writes of a database and its rollback journal (a page at a time, the journal's
//    records in three pieces each) into a few large ones. Every file call under Wine crosses into its
//    server, so thousands of small writes cost far more than their bytes. Nothing changes for safety:
//    SQLite counts nothing as written before it syncs the file, and the layer writes out what it gathered,
//    in the order it was written, before a sync, a read, a look at the size, a size change, a lock given
//    back, a page seen through the file's memory map or a close.
//  - Nothing a database, its journal or its log gives back to the file system keeps what it held: the part
//    of a file cut off, and a journal or log deleted, are overwritten with zeros and synced first. A
//    journal holds the pages as they were before an edit (the very rows it deleted), a log the pages the
//    browser wrote; given back as they are, they would stay readable on the disk.
namespace sweepora {

// The name to open a database with (sqlite3_open_v2's last argument); registers the layer on first use.
const char* SqliteFileLayer();

}  // namespace sweepora

#pragma once
// One scrub of one cookie index file: blanks the records of cookies whose domain is not kept, and every
// redirect record, and erases (overwrites, then deletes) the cookie files of the blanked records.
#include <string>

#include "engine/Dustvane.h"

namespace sweepora {

class TIndexDelete {
public:
    std::wstring FileName;  // full path of the index.dat file
    TKeepList KeepList;     // cookie domains to keep ("cookies_ie")
    // The engine whose mode the scrub follows and to which it reports the blanked records and the deleted
    // cookie files; without one it scrubs and reports nothing.
    TDustvane* Engine = nullptr;

    // Nothing happens when the file does not exist. Throws AppError when the file cannot be opened or
    // written, and when a record's URL or file name runs past the end of the file; the index file and the
    // cookie files then stay as they were. Only plain file names from the records are deleted, and only
    // in the index file's own folder.
    void Scrub();
};

}  // namespace sweepora

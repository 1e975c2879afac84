#pragma once
// The listing of startup entries: every location of the table, live first and then the program's store,
// into one list of entries. Plain work without a window: the startup page shows it, the console lists it.
#include <functional>
#include <string>
#include <vector>

#include "support/EasyFileSearch.h"
#include "support/Environ.h"

namespace sweepora {

struct TStartupObj {
    std::wstring Name;      // value name; a folder entry's file name (".lnk" included); "Load" or "Run"
    std::wstring Path;      // the command line as stored; a folder entry's shortcut target, or empty
    std::wstring Location;  // the location label
    std::wstring LinkFile;  // folder entries: the file's full path
    bool Enabled = true;    // read from the live location; false for a stored entry
    int ImageIndex = -1;    // the entry's icon in the list's small-image list, or -1
};

class TStartupList {
public:
    TStartupList();
    TStartupList(const TStartupList&) = delete;
    TStartupList& operator=(const TStartupList&) = delete;

    // The folder that holds the store folders ("data\startup", "data\startup_common"), with its trailing
    // backslash; the program file's folder unless told otherwise.
    std::wstring ProgramFolder;
    // Where "Path" is read for programs named without a folder: the start-up snapshot unless told otherwise.
    const TEnvironment* Environment = &ProcessEnvironment();
    // Asked for each entry's icon with the file to take it from; answers the icon's index or -1. Without
    // it entries get no icons.
    std::function<int(const std::wstring& path)> IconOf;

    // The entries in listing order.
    std::vector<TStartupObj> Entries;
    // What could not be read (a value that holds no text), one per value; the rest is listed.
    struct Problem {
        std::wstring key;   // the key's full name ("HKEY_CURRENT_USER\...")
        std::wstring name;  // the value's
        std::wstring text;  // what is wrong with it
    };
    std::vector<Problem> Problems;

    // Empties the list, then lists the Startup folders and the registry.
    void Refresh();
    // Appends the entries of the two Startup folder locations, live and stored.
    void ListStartupFolders();
    // Appends the entries of the registry locations, first every live one, then every stored one.
    void ListRegistryEntries();

    // name joined to the first folder of "Path" that holds it as a file; name itself when none does.
    std::wstring FindOnSearchPath(const std::wstring& name) const;

private:
    void SearchFolder(const std::wstring& folder, bool isUser, bool isLive);
    void EasyFileSearch1FileFound(const TFileInformations& found);
    void ListKey(int locationIndex, bool live);
    int RegistryIconOf(const std::wstring& commandLine) const;

    TEasyFileSearch EasyFileSearch1;
    bool FolderIsUser = false;
    bool FolderIsLive = false;
};

}  // namespace sweepora

#pragma once
// The listing of startup entries: every location of the table, live first and then the program's store,
// into one list of entries. Plain work without a window: the startup page shows it, the console lists it.
#include <functional>
#include <string>
#include <vector>

#include "startup/ScheduledTasks.h"
#include "startup/StartupLocations.h"
#include "support/EasyFileSearch.h"
#include "support/Environ.h"

namespace sweepora {

// "On": Windows starts it; "Off": switched off in Windows (Task Manager's mark, a disabled task); "Kept
// aside": held in the program's store, so Windows does not see it.
enum class TStartupState { On, Off, KeptAside };
const wchar_t* StateCaption(TStartupState state);  // "On", "Off", "Kept aside"

struct TStartupObj {
    std::wstring Name;      // value name; a folder entry's file name (".lnk" included); "Load" or "Run"
    std::wstring Path;      // the command line as stored; a folder entry's shortcut target, or empty
    std::wstring Location;  // the location label
    std::wstring LinkFile;  // folder entries: the file's full path
    bool Enabled = true;    // read from the live location; false for a stored entry
    int ImageIndex = -1;    // the entry's icon in the list's small-image list, or -1
    TStartupState State = TStartupState::On;
    // Entries that only the policy, Windows' log-on settings or Task Scheduler change: never edited,
    // deleted, kept aside or switched here. The reason says where they are changed.
    bool ReadOnly = false;
    std::wstring ReadOnlyReason{};
    // Registry entries: the key the value was read from and its type (REG_SZ or REG_EXPAND_SZ).
    TRegistryPlace Key{};
    DWORD ValueType = REG_SZ;
    // False for a value that holds no text (a number another program wrote): Windows ignores it, so it is
    // listed read-only, its Path empty, with UnreadableText in the command line's place.
    bool Readable = true;
};

// "Cannot be read as a command line (REG_DWORD)" for an unreadable entry.
std::wstring UnreadableText(const TStartupObj& entry);

// The labels of the read-only rows; a task's label is kTaskLabelPrefix followed by its path.
constexpr const wchar_t* kUserPolicyLabel = L"HKCU\\Policies\\Run";
constexpr const wchar_t* kMachinePolicyLabel = L"HKLM\\Policies\\Run";
constexpr const wchar_t* kUserWinlogonLabel = L"HKCU\\Winlogon";
constexpr const wchar_t* kMachineWinlogonLabel = L"HKLM\\Winlogon";
constexpr const wchar_t* kTaskLabelPrefix = L"Task: ";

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
    // Where the tasks of Task Scheduler come from: the service unless told otherwise.
    std::function<std::vector<TScheduledTask>()> ScheduledTasks = ReadScheduledTasks;

    // The entries in listing order, a value that holds no text among them (Readable false).
    std::vector<TStartupObj> Entries;

    // Empties the list, then lists the Startup folders and the registry.
    void Refresh();
    // Appends the entries of the two Startup folder locations, live and stored.
    void ListStartupFolders();
    // Appends the entries of the registry locations, first every live one, then every stored one.
    void ListRegistryEntries();
    // Appends the read-only rows: the policy Run keys, Winlogon's Shell and Userinit where they are not
    // Windows' own, and the tasks that start at log-on.
    void ListReadOnlyEntries();

    // name joined to the first folder of "Path" that holds it as a file; name itself when none does.
    std::wstring FindOnSearchPath(const std::wstring& name) const;

private:
    void SearchFolder(const std::wstring& folder, bool isUser, bool isLive);
    void EasyFileSearch1FileFound(const TFileInformations& found);
    void ListKey(int locationIndex, bool live);
    void ListPolicyKey(HKEY root, const wchar_t* label);
    void ListWinlogonValue(HKEY root, const wchar_t* label, const wchar_t* name);
    void ListLogOnTasks();
    void AddReadOnly(const std::wstring& name, const std::wstring& commandLine, const std::wstring& label,
                     const wchar_t* reason, bool on = true);
    int RegistryIconOf(const std::wstring& commandLine) const;

    TEasyFileSearch EasyFileSearch1;
    bool FolderIsUser = false;
    bool FolderIsLive = false;
};

}  // namespace sweepora

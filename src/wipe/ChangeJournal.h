#pragma once
// The change journal (USN journal) that NTFS keeps of every file created, renamed and deleted on a volume:
// on Windows 10 and 11 it holds the original names of shredded files for days. Clearing it needs an
// administrator: the journal is deleted (waiting until it is gone) and made again with the sizes it had,
// since backup programs and the search index rely on it (they rescan the volume once).
#include <windows.h>

#include <winioctl.h>

#include <string>

namespace sweepora {

// What the window, the console help and the wipe say about the journal.
inline constexpr wchar_t kChangeJournalNote[] =
    L"NTFS also keeps a journal of file names that holds the original names of shredded files for days "
    L"(Windows 10 and 11): the wipe does not reach it; clearing it (as an administrator) does.";

// Whether this process runs with an administrator's rights (elevated).
bool RunningAsAdministrator();

// The journal's calls on one volume; each answers a system error code (0 when done). Tests stand in, since
// no change journal can be made outside Windows.
class JournalControl {
public:
    virtual ~JournalControl() = default;
    virtual DWORD Query(USN_JOURNAL_DATA& data) = 0;
    virtual DWORD Delete(const DELETE_USN_JOURNAL_DATA& request) = 0;
    virtual DWORD Create(const CREATE_USN_JOURNAL_DATA& request) = 0;
};

// Deletes the journal of the volume at root and makes it again with its sizes. Empty when done (or when
// the volume keeps none), else why not, naming the volume.
std::wstring ClearChangeJournal(const std::wstring& root, JournalControl& control);
// The same on the volume itself, opened for its journal.
std::wstring ClearChangeJournal(const std::wstring& root);

}  // namespace sweepora

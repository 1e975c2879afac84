#pragma once
// What the uninstaller does beyond removing the installed files: it ends a running copy of the installed
// program, and it removes the program's own autorun value, its scheduled erase and, when asked, the user's
// settings.
#include <windows.h>

#include <string>

namespace sweepora {

// Asks every running copy of the program in installFolder to end the way Windows asks a program when the
// session ends or an installer must replace it (WM_QUERYENDSESSION, then WM_ENDSESSION, both with
// ENDSESSION_CLOSEAPP): the program answers that without a question. Waits at most timeoutMs in all.
// A copy that does not end in time is left running, never killed: it may be in the middle of shredding.
// Copies started from other folders are not touched. True when no copy of installFolder runs any more.
bool EndRunningCopies(const std::wstring& installFolder, DWORD timeoutMs);

// The current user's autorun value when it starts the program in installFolder; empty otherwise (none, or
// one of a copy elsewhere).
std::wstring AutorunOf(const std::wstring& installFolder);
// Puts back an autorun value taken earlier by AutorunOf, unless the user has one by now. An upgrade needs
// it where the installer removes the old version without saying that it is an upgrade.
void RestoreAutorun(const std::wstring& command);

// Removes the current user's autorun value when it starts the program in installFolder (a copy elsewhere
// keeps its own); with removeSettings, also "Software\Sweepora" with everything below it; and the scheduled
// erase's task when it runs the program in installFolder, with our task folder when that is left empty.
void ForgetUser(const std::wstring& installFolder, bool removeSettings);

// What the uninstaller hands to ForgetUser, as one text: the settings flag, ";", the install folder. The
// flag asks for removal when it is neither empty nor "0". Text without the separator asks for nothing.
struct ForgetUserRequest {
    std::wstring installFolder;
    bool removeSettings = false;
};
ForgetUserRequest ParseForgetUserData(const std::wstring& data);

}  // namespace sweepora

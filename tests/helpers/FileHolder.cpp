// Test helper: another program that holds a file open, as an editor or a database does, until it is ended.
//   FileHolder <ready event name> <share: any of r, w, d, or 0 for none> <file>
#include <windows.h>
#include <shellapi.h>

#include <string>

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 4) return 2;
    const std::wstring eventName = argv[1], shareText = argv[2], file = argv[3];
    LocalFree(argv);
    DWORD share = 0;
    if (shareText.find(L'r') != std::wstring::npos) share |= FILE_SHARE_READ;
    if (shareText.find(L'w') != std::wstring::npos) share |= FILE_SHARE_WRITE;
    if (shareText.find(L'd') != std::wstring::npos) share |= FILE_SHARE_DELETE;
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 3;
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
    if (!ready) return 4;
    SetEvent(ready);
    CloseHandle(ready);
    Sleep(INFINITE);
    return 0;
}

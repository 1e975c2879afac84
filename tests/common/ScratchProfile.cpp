/*
 * Lends a test a throwaway user profile, turns at the session's shared state, a current folder and
 * clipboard text. ScratchProfile builds a folder tree from one table and points the ui special
 * folders at it, while the two scope classes take effect in their constructors and undo it in
 * their destructors. PutTextOnClipboard takes no lock itself, so its caller has to hold a
 * SessionStateLock.
 */
#include "common/ScratchProfile.h"

#include <shlobj.h>

#include <cstring>

#include "ui/SpecialFolders.h"

namespace sweepora::test {

namespace {

struct ProfileFolder {
    int id;
    const wchar_t* relative;
};

const ProfileFolder kFolders[] = {
    {CSIDL_PROFILE, L"User"},
    {CSIDL_APPDATA, L"User\\Application Data"},
    {CSIDL_LOCAL_APPDATA, L"User\\Local Settings\\Application Data"},
    {ui::kTempFolder, L"User\\Local Settings\\Temp"},
    {CSIDL_INTERNET_CACHE, L"User\\Local Settings\\Temporary Internet Files"},
    {CSIDL_HISTORY, L"User\\Local Settings\\History"},
    {CSIDL_COOKIES, L"User\\Cookies"},
    {CSIDL_RECENT, L"User\\Recent"},
    {CSIDL_PERSONAL, L"User\\My Documents"},
    {CSIDL_STARTUP, L"User\\Start Menu\\Programs\\Startup"},
    {CSIDL_COMMON_APPDATA, L"All Users\\Application Data"},
    {CSIDL_COMMON_STARTUP, L"All Users\\Start Menu\\Programs\\Startup"},
    {CSIDL_WINDOWS, L"Windows"},
    {CSIDL_SYSTEM, L"Windows\\system32"},
};

}  // namespace

ScratchProfile::ScratchProfile() {
    // MakeFolder adds missing parents, so the table's order does not matter.
    for (const auto& folder : kFolders) {
        std::wstring path = root_ / folder.relative;
        MakeFolder(path);
        ui::OverrideSpecialFolder(folder.id, path);
    }
}

// The body runs before root_ is destroyed, so the overrides are gone before the folders they name.
ScratchProfile::~ScratchProfile() { ui::ClearSpecialFolderOverrides(); }

std::wstring ScratchProfile::Folder(int folderId) { return ui::SpecialFolderPath(folderId); }

// The shared name gives every process of the session the same mutex. It is created unowned, so the
// first and later openers alike take it by waiting.
SessionStateLock::SessionStateLock() : mutex_(CreateMutexW(nullptr, FALSE, L"SweeporaTestSessionState")) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);  // an abandoned lock is taken over
}

SessionStateLock::~SessionStateLock() {
    if (!mutex_) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
}

CurrentFolderScope::CurrentFolderScope(const std::wstring& folder) {
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    previous_ = previous;
    SetCurrentDirectoryW(folder.c_str());
}

// Windows does not remove a process's current folder, so a scope inside a ScratchFolder has to end
// before that folder does.
CurrentFolderScope::~CurrentFolderScope() { SetCurrentDirectoryW(previous_.c_str()); }

bool PutTextOnClipboard(const std::wstring& text) {
    // Data can only be set by a clipboard owner, which is a window.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!owner) return false;
    bool put = false;
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        // Counts the terminator: "ab" takes 3 * 2 = 6 bytes.
        size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            std::memcpy(GlobalLock(memory), text.c_str(), bytes);
            GlobalUnlock(memory);
            put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            // Once SetClipboardData succeeds the system owns the memory, so only a refused block
            // is freed here.
            if (!put) GlobalFree(memory);
        }
        CloseClipboard();
    }
    DestroyWindow(owner);
    return put && ClipboardHasText();
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0; }

}  // namespace sweepora::test

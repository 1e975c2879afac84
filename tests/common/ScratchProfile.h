#pragma once
// A user profile in a scratch folder: every special folder the cleaners ask for points into it while the
// object lives, so that nothing a test erases belongs to the machine. Also the session-wide things that
// test programs running side by side share (clipboard, Recycle Bin, fixed program paths), and the lock
// under which a test uses them.
#include <windows.h>

#include <string>

#include "common/Sandbox.h"

namespace sweepora::test {

class ScratchProfile {
public:
    // Makes the folders and points the special folders at them; the overrides are cleared afterwards.
    ScratchProfile();
    ~ScratchProfile();
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;

    // The folder that holds the whole profile (and room for a test's own folders beside it).
    const std::wstring& Root() const { return root_.Path(); }
    // The path a special folder answers with (a CSIDL value or ui::kTempFolder).
    static std::wstring Folder(int folderId);

private:
    ScratchFolder root_;
};

// The clipboard, the Recycle Bin and files at fixed paths of the prefix are one for every program of the
// session; a test that uses them holds this lock, so that test programs running side by side take turns.
class SessionStateLock {
public:
    SessionStateLock();
    ~SessionStateLock();
    SessionStateLock(const SessionStateLock&) = delete;
    SessionStateLock& operator=(const SessionStateLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
};

// Makes folder the current folder while the object lives.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::wstring& folder);
    ~CurrentFolderScope();
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::wstring previous_;
};

// Puts text on the clipboard; true when it is there.
bool PutTextOnClipboard(const std::wstring& text);
bool ClipboardHasText();

}  // namespace sweepora::test

#pragma once
// Test isolation: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE redirected to scratch keys, and a scratch folder
// per test. Both are removed afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sweepora::test {

// Redirects both predefined roots for the calling process while it lives.
class RegistrySandbox {
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    // Path of the scratch key (under the real HKEY_CURRENT_USER) that stands for each root.
    const std::wstring& Base() const { return base_; }

private:
    std::wstring base_;
    HKEY user_ = nullptr;
    HKEY machine_ = nullptr;
};

// A fresh folder under the temporary folder, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    // path + "\" + relative
    std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
};

// A gtest fixture with both.
class SandboxTest : public ::testing::Test {
protected:
    RegistrySandbox registry;
    ScratchFolder scratch;
};

// File helpers for tests.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
// Writes a file and flushes it, so that its bytes are on the disk and not only in a cache.
void WriteFileThrough(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
void MakeFolder(const std::wstring& path);  // with missing parents
void MakeSparseFile(const std::wstring& path, int64_t size);  // of that size, taking next to no disk space
void RemoveTree(const std::wstring& path);  // never follows links, nor a listed name that is not one name

// Replaces the key's access list with a single entry: everyone may read, nobody may write. Returns false
// when the list could not be set.
bool RestrictToReading(HKEY key);
// Replaces the access list of a key below HKEY_CURRENT_USER with the one the security descriptor's text
// gives ("D:P" allows nobody anything). Returns false when the list could not be set.
bool SetKeyAccess(const std::wstring& keyPath, const wchar_t* sddl);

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

// Where the fixtures are seen from inside the test prefix: "shared" are the third-party files, "project"
// our own (tests/fixtures).
std::wstring FixturePath(const std::wstring& set, const std::wstring& relative);

// The host path of a file inside the prefix's drive C (for links made from the Linux side).
std::string HostPathOf(const std::wstring& windowsPath);

// Starts a Unix program from its full path and waits until done() holds (at most 30 s): Wine gives no handle
// that waits for such a program or tells its exit code. True when done() held.
bool RunHostProgram(const std::wstring& program, const std::wstring& arguments, const std::function<bool()>& done);

// Makes link a symbolic link to target from the Linux side ("ln -s"), since Wine's own link calls create
// nothing; a folder link then shows as a reparse point. True when ln succeeded.
bool MakeHostSymlink(const std::wstring& target, const std::wstring& link);
// Makes a file of that name holding bytes in folder, from the Linux side: any name a Linux file may have,
// "\" and ":" among them, which no Windows call can write. True when the folder's listing shows it.
bool MakeHostFile(const std::wstring& folder, const std::wstring& name, const std::string& bytes = "");
// Removes an entry of that name (with whatever it holds) from folder, from the Linux side.
bool RemoveHostEntry(const std::wstring& folder, const std::wstring& name);
// The size of the entry of exactly that name in the folder's listing; nothing when it lists none.
std::optional<uint64_t> ListedSize(const std::wstring& folder, const std::wstring& name);
// Removes such a link from the Linux side (Wine cannot remove a folder link itself).
bool RemoveHostSymlink(const std::wstring& link);
// Makes a chain of depth folders named "d" below root, with a file "bottom.txt" in the deepest, from the
// Linux side (Wine itself looks at every folder above for each one it creates). True when it was made.
bool MakeHostFolderChain(const std::wstring& root, int depth);

// A drive letter of the test prefix whose root is a scratch folder, made from the Linux side while the
// object lives: drive roots, and paths that are relative to the current drive's root ("\Temp"), then lead
// into scratch. Wine has no working DefineDosDevice.
class ScratchDrive {
public:
    ScratchDrive();
    ~ScratchDrive();
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    bool Ready() const { return !root_.empty(); }
    // "X:\"
    const std::wstring& Root() const { return root_; }
    // The folder the drive's root stands for.
    const ScratchFolder& Folder() const { return folder_; }

private:
    ScratchFolder folder_;
    std::wstring root_;
    std::string link_;
};

// A drive letter whose root is a fresh folder of another file system of the host (a memory-backed one),
// made from the Linux side while the object lives: a real second volume, across which a move is a copy and
// a delete. Removed with everything in it afterwards.
class ScratchVolume {
public:
    ScratchVolume();
    ~ScratchVolume();
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;

    bool Ready() const { return !root_.empty(); }
    // "X:\"
    const std::wstring& Root() const { return root_; }

private:
    std::wstring root_;
    std::string link_, folder_;
};

}  // namespace sweepora::test

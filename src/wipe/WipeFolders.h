#pragma once
// The one folder a wipe makes at a volume's root ("Sweepora-wipe-" and 16 hexadecimal digits), the fill
// files in it, the lock that keeps a second wipe off a volume while one runs, and the record of the folder
// that lets the next start remove what a run cut short (power loss) left: the folder's path and identity,
// kept under HKCU\Software\Sweepora\WipeFolders from before the run writes anything until it is gone.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/FastRandom.h"
#include "support/Handles.h"

namespace sweepora {

inline constexpr wchar_t kWipeFolderPrefix[] = L"Sweepora-wipe-";
// One value per recorded folder: its name is the folder's full path, its data the folder's identity.
inline constexpr wchar_t kWipeFoldersKey[] = L"Software\\Sweepora\\WipeFolders";

// The fill files: "f" files of at most kMaxFillFileBytes, "s" (small) files of at most kSmallFillFileBytes,
// numbered from 1, all hidden. The small files are kept in hidden subfolders of the wipe's folder ("g" and
// six digits), at most kSmallFilesPerFolder in each: Wine looks through a new file's whole folder before
// it creates it, which in one folder would make each file dearer than the last.
inline constexpr uint64_t kMaxFillFileBytes = 1ull << 30;  // below every file system's largest file
inline constexpr DWORD kSmallFillFileBytes = 4096;  // the largest file-table record NTFS makes
inline constexpr uint64_t kSmallFilesPerFolder = 250;

// A fresh folder name of ours, and whether a name is one (the exact pattern, letters in any case).
std::wstring NewWipeFolderName(FastRandom& random);
bool IsWipeFolderName(const std::wstring& name);
// "f1.tmp", "s000000012.tmp"; kind is 'f' or 's'.
std::wstring FillFileName(wchar_t kind, uint64_t number);
// Whether a name inside such a folder is one of the fill files.
bool IsFillFileName(const std::wstring& name);
// "g000012"; whether a name inside the wipe's folder is one of its subfolders of small files.
std::wstring SmallFilesFolderName(uint64_t number);
bool IsSmallFilesFolderName(const std::wstring& name);

// What a folder or file is, whatever name leads to it: the volume's serial number and the file ID.
struct FileIdentity {
    DWORD volumeSerial = 0;
    uint64_t fileId = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(HANDLE file);

// Records an existing folder with its identity as one a wipe made. Throws AppError when the folder cannot
// be opened or the record cannot be written.
void RecordWipeFolder(const std::wstring& folder);
void ForgetWipeFolder(const std::wstring& folder);
// The recorded folders' paths, as recorded; what a recorded path's identity was, when it is readable.
std::vector<std::wstring> RecordedWipeFolders();
std::optional<FileIdentity> RecordedIdentity(const std::wstring& folder);

// Held while a wipe runs on a volume, by any process of the session's computer. Held() is false when
// another wipe of the same volume holds it already.
class WipeLock {
public:
    explicit WipeLock(const std::wstring& root);
    bool Held() const noexcept { return held_; }
    // Whether a wipe of the volume runs now.
    static bool IsTaken(const std::wstring& root);

private:
    UniqueKernelHandle mutex_;
    bool held_ = false;
};

// The folder of one run: made hidden at the volume's root (a fresh name) and recorded before the run writes
// anything into it; removed with the run, after its files (which the system deletes as their handles
// close), and forgotten once it is gone. Throws AppError when it cannot be made or recorded.
class WipeFolder {
public:
    WipeFolder(const std::wstring& root, FastRandom& random);
    ~WipeFolder();
    WipeFolder(const WipeFolder&) = delete;
    WipeFolder& operator=(const WipeFolder&) = delete;
    const std::wstring& Path() const noexcept { return path_; }

private:
    std::wstring path_;
};

}  // namespace sweepora

#include "wipe/WipeFolders.h"

#include <cwctype>

#include "support/Paths.h"
#include "wipe/WipeDrives.h"

namespace sweepora {

namespace {

constexpr size_t kRandomDigits = 16;

bool IsHexDigit(wchar_t c) { return iswxdigit(c) && c < 0x80; }

// "Global\Sweepora-wipe-" and the volume's name with its separators made harmless: one name per volume,
// whichever drive letter or folder it is reached through.
std::wstring LockName(const std::wstring& root) {
    wchar_t volume[MAX_PATH] = {};
    std::wstring identity = GetVolumeNameForVolumeMountPointW(root.c_str(), volume, MAX_PATH) ? volume : root;
    for (wchar_t& c : identity) c = c == L'\\' ? L'_' : towupper(c);
    return L"Global\\" + std::wstring(kWipeFolderPrefix) + identity;
}

// Removes folder when it holds fill files only; true when it is gone.
bool RemoveWipeFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    UniqueFind find(FindFirstFileW(LongPathForm(JoinPath(folder, L"*")).c_str(), &entry));
    if (find) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsLinkEntry(entry) || !IsFillFileName(name))
                return false;  // not ours: the folder stays with it
            std::wstring path = LongPathForm(JoinPath(folder, name));
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        } while (FindNextFileW(find.get(), &entry));
    }
    find.reset();
    return RemoveDirectoryW(LongPathForm(folder).c_str()) != 0;
}

}  // namespace

std::wstring NewWipeFolderName(FastRandom& random) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    uint64_t number = random.Next();
    std::wstring name = kWipeFolderPrefix;
    for (size_t i = 0; i < kRandomDigits; ++i) name += kDigits[(number >> (4 * i)) & 0xF];
    return name;
}

bool IsWipeFolderName(const std::wstring& name) {
    const size_t prefix = std::size(kWipeFolderPrefix) - 1;
    if (name.size() != prefix + kRandomDigits) return false;
    for (size_t i = 0; i < prefix; ++i)
        if (towlower(name[i]) != towlower(kWipeFolderPrefix[i])) return false;
    for (size_t i = prefix; i < name.size(); ++i)
        if (!IsHexDigit(name[i])) return false;
    return true;
}

bool IsFillFileName(const std::wstring& name) {
    // A letter, one to nine digits, ".tmp".
    if (name.size() < 6 || name.size() > 14 || (name[0] != L'f' && name[0] != L's')) return false;
    if (name.compare(name.size() - 4, 4, L".tmp") != 0) return false;
    for (size_t i = 1; i + 4 < name.size(); ++i)
        if (name[i] < L'0' || name[i] > L'9') return false;
    return true;
}

WipeLock::WipeLock(const std::wstring& root) {
    // The first to create the named object holds the volume; the object goes with the last handle, so a
    // run that ends, or a process that dies, frees the volume.
    mutex_.reset(CreateMutexW(nullptr, FALSE, LockName(root).c_str()));
    held_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    if (!held_) mutex_.reset();
}

bool WipeLock::IsTaken(const std::wstring& root) {
    UniqueKernelHandle existing(OpenMutexW(SYNCHRONIZE, FALSE, LockName(root).c_str()));
    return static_cast<bool>(existing) || GetLastError() == ERROR_ACCESS_DENIED;
}

std::vector<std::wstring> RemoveLeftoverWipeFolders(const std::vector<std::wstring>& roots) {
    std::vector<std::wstring> removed;
    for (const std::wstring& root : roots) {
        std::vector<std::wstring> found;
        WIN32_FIND_DATAW entry{};
        UniqueFind find(FindFirstFileW(LongPathForm(JoinPath(root, std::wstring(kWipeFolderPrefix) + L"*")).c_str(), &entry));
        if (!find) continue;
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLinkEntry(entry) && IsWipeFolderName(entry.cFileName))
                found.push_back(JoinPath(root, entry.cFileName));
        } while (FindNextFileW(find.get(), &entry));
        // Asked after the listing: a wipe that starts meanwhile holds its files open, so nothing of it goes.
        if (found.empty() || WipeLock::IsTaken(root)) continue;
        for (const std::wstring& folder : found)
            if (RemoveWipeFolder(folder)) removed.push_back(folder);
    }
    return removed;
}

std::vector<std::wstring> RemoveLeftoverWipeFolders() {
    std::vector<std::wstring> roots;
    for (const WipeableDrive& drive : WipeableDrives()) roots.push_back(drive.root);
    return RemoveLeftoverWipeFolders(roots);
}

}  // namespace sweepora

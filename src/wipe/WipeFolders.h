#pragma once
// The one folder a wipe makes at a volume's root ("Sweepora-wipe-" and 16 hexadecimal digits), the lock
// that keeps a second wipe off a volume while one runs, and the removal of folders that a run cut short
// (power loss) left behind: the fill files themselves vanish with the process that made them.
#include <string>
#include <vector>

#include "support/FastRandom.h"
#include "support/Handles.h"

namespace sweepora {

inline constexpr wchar_t kWipeFolderPrefix[] = L"Sweepora-wipe-";

// A fresh folder name of ours, and whether a name is one (the exact pattern, letters in any case).
std::wstring NewWipeFolderName(FastRandom& random);
bool IsWipeFolderName(const std::wstring& name);
// Whether a name inside such a folder is one of the fill files ("f1.tmp", "s12.tmp").
bool IsFillFileName(const std::wstring& name);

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

// Removes our folders at the given roots ("C:\"), with the fill files in them, except on volumes a running
// wipe holds. A folder that is a link, or that holds anything but fill files, is left as it is. Returns the
// folders removed.
std::vector<std::wstring> RemoveLeftoverWipeFolders(const std::vector<std::wstring>& roots);
// The same for every fixed and removable drive; what both programs do when they start.
std::vector<std::wstring> RemoveLeftoverWipeFolders();

}  // namespace sweepora

#pragma once
// Shortcut (.lnk) files through the shell's link interface: read, write new, and rewrite in place keeping
// everything the shortcut held besides what is changed.
#include <string>

namespace sweepora {

struct TShellLinkData {
    std::wstring Target;
    std::wstring Arguments;
    std::wstring WorkingFolder;
};

// False when the file is no readable shortcut.
bool ReadShellLink(const std::wstring& file, TShellLinkData& data);
// A new shortcut with the three values; its other properties are the format's defaults.
bool WriteShellLink(const std::wstring& file, const TShellLinkData& data);
// Loads the shortcut, sets its target and arguments and saves it to the same file: icon, description, hot
// key, show state and working folder stay as they were.
bool RewriteShellLink(const std::wstring& file, const std::wstring& target, const std::wstring& arguments);

}  // namespace sweepora

#pragma once
// Opens a web address, file or folder with the shell's "open" verb in a normally shown window, and shows a
// file's Properties sheet, without waiting for or checking the result. Tests capture the calls, so they
// never start a browser.
#include <functional>
#include <string>

namespace sweepora::ui {

void ShellOpen(const std::wstring& target);

// Test seam: receives every target instead of the shell; returns the previous one. Pass {} to restore.
std::function<void(const std::wstring&)> SetShellOpenHandler(std::function<void(const std::wstring&)> handler);

// The shell's "properties" verb through the file's context-menu handlers, with no owner window.
void ShowFileProperties(const std::wstring& file);
// Test seam, as above.
std::function<void(const std::wstring&)> SetFilePropertiesHandler(std::function<void(const std::wstring&)> handler);

}  // namespace sweepora::ui

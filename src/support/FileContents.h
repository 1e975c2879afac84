#pragma once
// Whole-file reading and the all-or-nothing rewrite of files that other programs own (cookie files):
// a rewrite either completes or leaves the file exactly as it was.
#include <functional>
#include <string>
#include <vector>

namespace sweepora {

// The file's bytes; raises an AppError naming the file when it cannot be opened or read.
std::string ReadWholeFile(const std::wstring& path);

// Writes bytes to a new file beside path, flushes it, then puts it in place of path in one rename; the
// original's attributes are carried over. On any failure the new file is removed, path is untouched and an
// AppError naming path is raised. The old contents are then overwritten on the disk; when that fails (path
// already holds the new contents) an AppError says so.
void ReplaceFileContents(const std::wstring& path, const std::string& bytes);

// Test seam: runs when the new file is complete, just before it replaces the original. Wine replaces files
// that Windows refuses to replace (open elsewhere, read-only), so tests make the replace fail from here.
// Returns the previous hook; pass {} to remove.
std::function<void(const std::wstring& newPath)> SetBeforeReplaceHook(
    std::function<void(const std::wstring& newPath)> hook);

// The lines of a text as a list of strings: CR LF, LF and a lone CR each end a line; a final line end
// does not start another line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace sweepora

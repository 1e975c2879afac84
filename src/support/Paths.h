#pragma once
// Paths for file-system calls: the long form ("\\?\") that lifts the 260-character limit and keeps names
// that end in a dot or a blank, joining, and questions about one entry that deleting walks need.
#include <windows.h>

#include <string>

namespace sweepora {

// The "\\?\" (or "\\?\UNC\") form of a path, for every file-system call. An absolute path without "." or
// ".." parts is taken as it is, so trailing dots and blanks of names survive; any other path is made
// absolute first.
std::wstring LongPathForm(const std::wstring& path);

// True for a path that names its place fully: a drive letter, colon and separator ("C:\..."), or a UNC or
// "\\?\" path. Anything else would be resolved against the current folder or drive.
bool IsFullPath(const std::wstring& path);

// The absolute, normalised form Windows itself would open ("." and ".." resolved, no trailing separator
// except a drive root's); empty when it has none.
std::wstring FullPathOf(const std::wstring& path);

// A folder named by a user, in the one spelling that can be compared with others (without regard to case):
// the "\\?\" prefix taken off, made absolute, "." and ".." resolved, doubled separators collapsed, no
// trailing separator except a drive root's. Empty when it has no such form.
std::wstring ComparableFolderPath(const std::wstring& path);
// True when path is folder itself or lies below it; both in comparable form.
bool IsSameOrBelow(const std::wstring& path, const std::wstring& folder);
// Where an existing folder leads when its own name or a folder above it is a link (comparable form);
// empty when that cannot be told.
std::wstring FinalFolderPath(const std::wstring& folder);

// The folder that holds a comparable path; empty at the top of a volume.
std::wstring ParentFolder(const std::wstring& full);

// True for a full path that is the top of a volume: "C:\" or "\\server\share".
bool IsVolumeRoot(const std::wstring& full);

// The path without trailing separators, except a drive root's ("C:\").
std::wstring WithoutTrailingSeparator(std::wstring path);

// folder + "\" + name, without doubling a separator that folder already ends with.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// The folder part of a path with its trailing separator ("C:\a\b.txt" gives "C:\a\").
std::wstring FolderOf(const std::wstring& path);
// The extension of the last name of a path with its dot ("b.tar.gz" gives ".gz"); empty without a dot.
std::wstring ExtensionOf(const std::wstring& path);

// A found entry is a link that deleting walks must not follow: a folder that is any reparse point, or a
// file that is a symbolic link or another name-surrogate reparse point.
bool IsLinkEntry(const WIN32_FIND_DATAW& entry);
// The same test for one path (false when the path does not exist).
bool IsLink(const std::wstring& path);

// True when something (file or folder) exists under the path.
bool PathExists(const std::wstring& path);
bool IsExistingFolder(const std::wstring& path);
bool IsExistingFile(const std::wstring& path);

}  // namespace sweepora

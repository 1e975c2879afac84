#pragma once
// Finding the program file in a command line: the first substring (earliest start, then shortest) that
// names an existing file, relative names taken against the current folder; the whole line when none does.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace sweepora {

// The longest path the system takes (its own path strings hold at most 32,767 characters).
constexpr size_t kLongestPath = 32767;

// The file-system calls the search makes, counted, so that tests and the bench can compare ways of
// searching. Production uses it as it is.
class TFileSystemProbe {
public:
    virtual ~TFileSystemProbe() = default;
    // GetFileAttributesW of the path as given.
    virtual DWORD Attributes(const std::wstring& path);
    // The entries of a folder whose names are single names (FindFirstFileEx on folder + "*", then the
    // rest; see FolderEntries.h); false when it cannot be listed. One call, however many entries.
    virtual bool List(const std::wstring& folder, std::vector<WIN32_FIND_DATAW>& entries, DWORD& error);
    // GetFullPathNameW: text work, no file-system call, counted apart with the characters it was given.
    std::wstring FullPath(const std::wstring& path);

    unsigned long Calls = 0;
    unsigned long EntriesRead = 0;
    unsigned long Resolutions = 0;
    unsigned long long ResolvedCharacters = 0;
};

// The first substring of commandLine that is an existing file (not a folder); commandLine itself when there
// is none. Each folder a candidate can lie in is listed at most once per call and the candidates are
// matched against the listings in memory; from each start the search leaves a folder as soon as no entry
// of it begins with the name so far, and a missing folder at once; a start that comes to a folder where an
// earlier one was, after the same separator, stops there. The work grows with the line's length, not with
// its square, however the line repeats its folders and "..". A candidate longer than a path can be is
// never tried.
std::wstring KorekcijaPutanje(const std::wstring& commandLine, TFileSystemProbe& probe);
std::wstring KorekcijaPutanje(const std::wstring& commandLine);

// The same search as it is defined, every substring asked of the file system on its own: the yardstick
// that KorekcijaPutanje's results and call counts are measured against.
std::wstring LiteralCommandLinePath(const std::wstring& commandLine, TFileSystemProbe& probe);

}  // namespace sweepora

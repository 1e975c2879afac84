#pragma once
// The file search engine: walks a root folder (and, if asked, every folder below it) breadth first and
// reports each file or folder that passes the attribute, name, exclusion, date and size filters through
// its events. It walks with the shared file finder, so it never enters a reparse point.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sweepora {

enum TOptionsKind {
    okIncludeSubfolder,
    okLookForReadOnlyFile,
    okLookForHiddenFile,
    okLookForSystemFile,
    okLookForDirectory,
    okLookForArchiveFile,
    okLookForAnyFile
};
enum TFilterKind { fkFilterOnDate, fkFilterOnSize };
enum TDateFilterAccessKind { dfakCreatedFiles, dfakModifiedFiles, dfakOpenedFiles, dfakAnyFiles };
enum TDateFilterKind { dfkBetween, dfkBefore, dfkAfter, dfkSame };
enum TSizeFilterKind { sfkSmallerOrEqualTo, sfkBiggerOrEqualTo };

// A set of the values of an enumeration, bit 0 standing for its first value.
template <typename E>
struct TEnumSet {
    unsigned Bits = 0;
    constexpr bool Has(E value) const { return (Bits >> value) & 1u; }
    constexpr TEnumSet& Include(E value) { Bits |= 1u << value; return *this; }
    constexpr TEnumSet& Exclude(E value) { Bits &= ~(1u << value); return *this; }
    friend constexpr bool operator==(TEnumSet, TEnumSet) = default;
};
using TSearchOptions = TEnumSet<TOptionsKind>;
using TFilterKinds = TEnumSet<TFilterKind>;

// One reported entry; the times are local.
struct TFileInformations {
    std::wstring FileName;  // without path
    std::wstring FilePath;  // the folder it was found in, ending with "\"
    DWORD Attributes = 0;
    int32_t Size = 0;  // the low 32 bits of the size, taken as a signed number
    SYSTEMTIME CreationTime{};
    SYSTEMTIME LastAccessTime{};
    SYSTEMTIME LastWriteTime{};
};

struct TStatistics {
    int32_t FilesFound = 0;        // files reported
    int32_t FoldersWithFiles = 0;  // folders in which at least one file was reported
    int32_t DirectoriesFound = 0;  // folders reported
    int32_t ElapsedMs = 0;         // duration of the run
};

using TOnFileFound = std::function<void(const TFileInformations&)>;
using TOnAcceptFile = std::function<bool(const TFileInformations&)>;
using TOnChangeFolder = std::function<void(const std::wstring& newPath)>;
using TOnStatistics = std::function<void(const TStatistics&)>;

// Today at midnight, local time.
SYSTEMTIME Today();

struct TDateFilter {
    bool Enabled = false;
    TDateFilterAccessKind AccessKind = dfakAnyFiles;
    TDateFilterKind Kind = dfkBefore;
    SYSTEMTIME FirstDate = Today();
    SYSTEMTIME SecondDate = Today();
};

struct TSizeFilter {
    bool Enabled = false;
    TSizeFilterKind Kind = sfkSmallerOrEqualTo;
    int32_t Limit = 0;
};

class TFileSearch {
public:
    bool IncludeSubfolder = false;
    bool LookForReadOnlyFile = true;
    bool LookForHiddenFile = true;
    bool LookForSystemFile = true;
    bool LookForDirectory = true;
    bool LookForArchiveFile = true;
    bool LookForAnyFile = true;
    // Only the dates' day counts; a run keeps them cut to midnight.
    TDateFilter DateFilter;
    TSizeFilter SizeFilter;
    std::vector<std::wstring> FileNames{L"*.*"};
    std::wstring RootPath = L".\\";
    std::vector<std::wstring> ExcludedFiles;

    TOnFileFound OnFileFound;
    // Asked for each entry that passed the filters; without it every such entry is reported.
    TOnAcceptFile OnAcceptFile;
    TOnChangeFolder OnChangeFolder;
    TOnStatistics OnStatistics;

    // Walks RootPath breadth first; true when every folder visited could be listed. A folder that cannot be
    // listed (an empty root among them) ends the run; the statistics are reported all the same.
    bool Search();

private:
    bool Passes(const TFileInformations& info, bool isFolder) const;
    bool DatePasses(const TFileInformations& info) const;
    bool SizePasses(const TFileInformations& info) const;
};

}  // namespace sweepora

/*
 * Runs one search by filtering what a TFileFinder hands over. Search prepares masks and dates
 * once, then sets two callbacks that share the run's statistics and a flag for the current folder.
 * The found-entry callback fills a TFileInformations, puts it through Passes, the excluded masks,
 * the wanted names and OnAcceptFile, in that order, and then counts and reports it. Date filters
 * compare whole local days, so file times are converted to local time first.
 */
#include "support/FileSearch.h"

#include "support/FileFinder.h"
#include "support/MaskMatch.h"

namespace sweepora {

namespace {

// If the first conversion fails the result stays all zero, which CompareDates takes as day 0,
// earlier than a real date.
SYSTEMTIME LocalTimeOf(const FILETIME& time) {
    FILETIME local{};
    SYSTEMTIME result{};
    if (FileTimeToLocalFileTime(&time, &local)) FileTimeToSystemTime(&local, &result);
    return result;
}

SYSTEMTIME DateOnly(SYSTEMTIME time) {
    time.wHour = time.wMinute = time.wSecond = time.wMilliseconds = 0;
    return time;
}

// Days compare by year, month and day; the day of the week follows from them.
int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    // The weights keep the parts from overlapping, as a month has two digits and a day two: 9
    // March 2024 becomes 20240309, just below 20240310.
    long left = a.wYear * 10000L + a.wMonth * 100L + a.wDay;
    long right = b.wYear * 10000L + b.wMonth * 100L + b.wDay;
    return left < right ? -1 : left > right ? 1 : 0;
}

// Between includes both end days and matches nothing when first lies after second; before and
// after leave out the day itself.
bool DateMatches(TDateFilterKind kind, const SYSTEMTIME& date, const SYSTEMTIME& first, const SYSTEMTIME& second) {
    switch (kind) {
        case dfkBetween: return CompareDates(first, date) <= 0 && CompareDates(date, second) <= 0;
        case dfkBefore: return CompareDates(date, first) < 0;
        case dfkAfter: return CompareDates(date, first) > 0;
        case dfkSame: return CompareDates(date, first) == 0;
    }
    return false;
}

}  // namespace

SYSTEMTIME Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DateOnly(now);
}

bool TFileSearch::DatePasses(const TFileInformations& info) const {
    const SYSTEMTIME& first = DateFilter.FirstDate;
    const SYSTEMTIME& second = DateFilter.SecondDate;
    auto matches = [&](const SYSTEMTIME& time) { return DateMatches(DateFilter.Kind, DateOnly(time), first, second); };
    switch (DateFilter.AccessKind) {
        case dfakCreatedFiles: return matches(info.CreationTime);
        case dfakModifiedFiles: return matches(info.LastWriteTime);
        case dfakOpenedFiles: return matches(info.LastAccessTime);
        // One matching time of the three is enough.
        case dfakAnyFiles:
            return matches(info.CreationTime) || matches(info.LastWriteTime) || matches(info.LastAccessTime);
    }
    return false;
}

bool TFileSearch::SizePasses(const TFileInformations& info) const {
    switch (SizeFilter.Kind) {
        case sfkSmallerOrEqualTo: return info.Size <= SizeFilter.Limit;
        case sfkBiggerOrEqualTo: return info.Size >= SizeFilter.Limit;
    }
    return false;
}

bool TFileSearch::Passes(const TFileInformations& info, bool isFolder) const {
    DWORD wanted = (LookForReadOnlyFile ? FILE_ATTRIBUTE_READONLY : 0) | (LookForHiddenFile ? FILE_ATTRIBUTE_HIDDEN : 0) |
                   (LookForSystemFile ? FILE_ATTRIBUTE_SYSTEM : 0) | (LookForDirectory ? FILE_ATTRIBUTE_DIRECTORY : 0) |
                   (LookForArchiveFile ? FILE_ATTRIBUTE_ARCHIVE : 0);
    // One wanted attribute is enough: a hidden read-only file passes with LookForHiddenFile alone.
    // A file with none of them needs LookForAnyFile, which does not help a folder.
    bool pass = (info.Attributes & wanted) != 0;
    if (LookForAnyFile && !isFolder) pass = true;
    // From here on a filter can only take the pass away, and it does so for folders as well as
    // files.
    if (DateFilter.Enabled && !DatePasses(info)) pass = false;
    if (SizeFilter.Enabled && !SizePasses(info)) pass = false;
    return pass;
}

bool TFileSearch::Search() {
    DWORD started = GetTickCount();
    if (DateFilter.Enabled) {
        DateFilter.FirstDate = DateOnly(DateFilter.FirstDate);
        DateFilter.SecondDate = DateOnly(DateFilter.SecondDate);
    }
    std::vector<TMask> names, excluded;
    for (const auto& mask : FileNames) names.emplace_back(mask);
    for (const auto& mask : ExcludedFiles) excluded.emplace_back(mask);
    bool anyFolderName = false;
    // As a mask, "*.*" asks for a dot, so a folder named "docs" would not match it. Listing
    // exactly this text lets folders of any name through.
    for (const auto& mask : FileNames) anyFolderName = anyFolderName || mask == L"*.*";

    TStatistics stats;
    bool folderHasFiles = false;
    TFileFinder finder;
    finder.RootPath = RootPath;
    finder.IncludeSubfolders = IncludeSubfolder;
    finder.BreadthFirst = true;
    finder.StopOnError = true;
    finder.OnFolder = [&](const std::wstring& folder) {
        // FoldersWithFiles is right only if a folder's entries arrive between its own OnFolder
        // call and the next one.
        folderHasFiles = false;
        if (OnChangeFolder) OnChangeFolder(folder);
    };
    finder.OnFound = [&](const TFoundItem& item) {
        const WIN32_FIND_DATAW& data = item.Data;
        TFileInformations info;
        info.FileName = data.cFileName;
        info.FilePath = item.Folder + L"\\";
        info.Attributes = data.dwFileAttributes;
        info.Size = static_cast<int32_t>(data.nFileSizeLow);
        info.CreationTime = LocalTimeOf(data.ftCreationTime);
        info.LastAccessTime = LocalTimeOf(data.ftLastAccessTime);
        info.LastWriteTime = LocalTimeOf(data.ftLastWriteTime);

        bool isFolder = item.IsFolder();
        // An empty exclusion list excludes nothing, while an empty FileNames lets nothing through.
        bool pass = Passes(info, isFolder) && !MatchesAnyMask(info.FileName, excluded);
        pass = pass && (MatchesAnyMask(info.FileName, names) || (isFolder && anyFolderName));
        if (!pass || (OnAcceptFile && !OnAcceptFile(info))) return;
        if (isFolder) {
            ++stats.DirectoriesFound;
        } else {
            ++stats.FilesFound;
            if (!folderHasFiles) ++stats.FoldersWithFiles;
            folderHasFiles = true;
        }
        if (OnFileFound) OnFileFound(info);
    };
    bool result = finder.Search();
    // The unsigned subtraction stays right when the tick counter wraps during the run: from
    // 0xFFFFFFF0 to 0x10 gives 32 ms.
    stats.ElapsedMs = static_cast<int32_t>(GetTickCount() - started);
    if (OnStatistics) OnStatistics(stats);
    return result;
}

}  // namespace sweepora

#pragma once
// Walks the entries of Internet Explorer's URL cache through the WinINet cache functions and hands each
// entry to the owner through OnEntry. The keep-list editor uses one, set to cookie entries.
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace sweepora {

// Kinds of cache entry, in declaration order; each adds one WinINet entry-type bit to the filter mask.
enum class TFilterOption {
    NORMAL_ENTRY,
    STABLE_ENTRY,
    STICKY_ENTRY,
    COOKIE_ENTRY,
    URLHISTORY_ENTRY,
    TRACK_OFFLINE_ENTRY,
    TRACK_ONLINE_ENTRY,
    SPARSE_ENTRY,
    OCX_ENTRY,
};
using TFilterOptions = std::set<TFilterOption>;

// The URL prefix searched for: spAll passes no pattern at all (every entry), spUrl the empty text.
enum class TSearchPattern { spAll, spCookies, spHistory, spUrl };

// The current entry. Times are local, as OLE automation dates (days since 1899-12-30); 0 when a
// conversion failed.
struct TEntryInfo {
    std::string SourceUrlName;
    std::string LocalFileName;
    DWORD EntryType = 0;
    DWORD UseCount = 0;
    DWORD HitRate = 0;
    DWORD Size = 0;  // low 32 bits
    double LastModified = 0;
    double ExpireTime = 0;
    double LastAccess = 0;
    double LastSync = 0;
    std::string HeaderInfo;
    std::string FileExtension;
    DWORD ExemptDelta = 0;
};

class TIECache {
public:
    // Raised once per entry found; setting cancel stops the walk.
    using TOnEntryEvent = std::function<void(TIECache& sender, bool& cancel)>;

    TIECache();

    const TFilterOptions& FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(const TFilterOptions& options);
    // The WinINet filter: 0 until FilterOptions is first assigned, then the sum of the members' bits.
    DWORD FilterMask() const { return filterMask_; }

    TSearchPattern SearchPattern() const { return searchPattern_; }
    void SetSearchPattern(TSearchPattern pattern) { searchPattern_ = pattern; }

    // Whether wininet.dll and its cache functions are there. A true answer is remembered for the program's
    // life; after a false one the next call looks again.
    bool LibraryFound() const;

    TOnEntryEvent OnEntry;
    const TEntryInfo& EntryInfo() const { return entry_; }

    // Raises OnEntry for each entry of group that matches SearchPattern and the filter mask; the walk ends
    // at the first find step that fails, or when a handler cancels.
    void Enumerate(std::int64_t group);

private:
    bool FindFirst(const char* pattern, std::int64_t group, HANDLE& find);
    bool FindNext(HANDLE find);
    void CopyEntry(const INTERNET_CACHE_ENTRY_INFOA& info);

    TFilterOptions filterOptions_;
    DWORD filterMask_ = 0;
    TSearchPattern searchPattern_ = TSearchPattern::spAll;
    TEntryInfo entry_;
};

// The WinINet calls behind TIECache. Wine answers the two find calls with stubs, so tests walk a cache of
// their own through this seam; production uses the real functions of wininet.dll.
struct UrlCacheApi {
    std::function<bool()> libraryPresent;  // load wininet.dll and look up its cache functions
    std::function<HANDLE(LPCSTR pattern, DWORD flags, DWORD filter, GROUPID group,
                         LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size)>
        findFirst;
    std::function<BOOL(HANDLE find, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size)> findNext;
    std::function<BOOL(HANDLE find)> findClose;
};

// Test seam: SetUrlCacheApi replaces the calls, ResetUrlCacheApi puts the real ones back; both forget a
// remembered answer of LibraryFound.
void SetUrlCacheApi(UrlCacheApi api);
void ResetUrlCacheApi();

}  // namespace sweepora

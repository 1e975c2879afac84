/*
 * Walks WinINet's URL cache one entry at a time and passes what it finds to a callback. Enumerate
 * asks LibraryFound first, then alternates a find step, which copies the entry into entry_, with a
 * call of OnEntry. The WinINet calls go through one process-wide table of functions returned by
 * Api, so replacing that table redirects every TIECache object at once. Search pattern and filter
 * mask are read when a walk begins, so set them before calling Enumerate.
 */
#include "engine/IECache.h"

#include <oleauto.h>

#include <algorithm>
#include <vector>

namespace sweepora {

namespace {

// Present when the library loads and all five of these are found; it stays loaded.
bool RealLibraryPresent() {
    HMODULE library = LoadLibraryA("wininet.dll");
    if (!library) return false;
    for (const char* name : {"FindFirstUrlCacheGroup", "FindNextUrlCacheGroup", "GetUrlCacheGroupAttributeA",
                             "SetUrlCacheGroupAttributeA", "FindFirstUrlCacheEntryExA"})
        if (!GetProcAddress(library, name)) return false;
    return true;
}

UrlCacheApi RealApi() {
    return UrlCacheApi{
        RealLibraryPresent,
        [](LPCSTR pattern, DWORD flags, DWORD filter, GROUPID group, LPINTERNET_CACHE_ENTRY_INFOA info,
           LPDWORD size) {
            return FindFirstUrlCacheEntryExA(pattern, flags, filter, group, info, size, nullptr, nullptr,
                                             nullptr);
        },
        [](HANDLE find, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) {
            return FindNextUrlCacheEntryExA(find, info, size, nullptr, nullptr, nullptr);
        },
        [](HANDLE find) { return FindCloseUrlCache(find); },
    };
}

// A function-local static is built on first use, so the table is ready even when checkedAtStart
// asks for it during static initialization.
UrlCacheApi& Api() {
    static UrlCacheApi api = RealApi();
    return api;
}

bool& FoundOnce() {
    static bool found = false;
    return found;
}

// The check also runs once when the program starts.
[[maybe_unused]] const bool checkedAtStart = TIECache().LibraryFound();

// WinINet's entry-type bit of each option, in declaration order (some are missing from the headers).
constexpr DWORD kOptionBits[] = {0x1, 0x2, 0x4, 0x100000, 0x200000, 0x10, 0x20, 0x10000, 0x20000};

const char* PatternText(TSearchPattern pattern) {
    switch (pattern) {
        case TSearchPattern::spCookies: return "Cookie:";
        case TSearchPattern::spHistory: return "Visited:";
        case TSearchPattern::spUrl: return "";
        case TSearchPattern::spAll: break;
    }
    return nullptr;
}

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Converts UTC to local time, then to an OLE date whose fraction is the time of day: local noon on
// 1 January 1900 gives 2.5.
double LocalDate(const FILETIME& time) {
    FILETIME local;
    SYSTEMTIME system;
    double date = 0;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &system) ||
        !SystemTimeToVariantTime(&system, &date))
        return 0;
    return date;
}

// An entry buffer of the size WinINet asked for, aligned for the structure at its start.
class EntryBuffer {
public:
    // Rounds up to whole 8-byte blocks and never below the structure's own size: a request for 201
    // bytes gets 26 blocks, 208 bytes. The entry's strings lie in this same buffer, so CopyEntry
    // must run before it is destroyed.
    explicit EntryBuffer(DWORD size)
        : blocks_((std::max<size_t>(size, sizeof(INTERNET_CACHE_ENTRY_INFOA)) + 7) / 8) {}
    INTERNET_CACHE_ENTRY_INFOA* Info() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(blocks_.data()); }
    DWORD Size() const { return static_cast<DWORD>(blocks_.size() * 8); }

private:
    std::vector<std::uint64_t> blocks_;
};

}  // namespace

// Without the reset, a true answer from the old table would let Enumerate use the new one without
// asking its libraryPresent.
void SetUrlCacheApi(UrlCacheApi api) {
    Api() = std::move(api);
    FoundOnce() = false;
}

void ResetUrlCacheApi() { SetUrlCacheApi(RealApi()); }

// Fills the option set only; the mask passed to WinINet stays 0 until SetFilterOptions runs.
TIECache::TIECache()
    : filterOptions_{TFilterOption::NORMAL_ENTRY, TFilterOption::STICKY_ENTRY, TFilterOption::COOKIE_ENTRY,
                     TFilterOption::URLHISTORY_ENTRY, TFilterOption::TRACK_OFFLINE_ENTRY,
                     TFilterOption::TRACK_ONLINE_ENTRY} {}

void TIECache::SetFilterOptions(const TFilterOptions& options) {
    filterOptions_ = options;
    filterMask_ = 0;
    // The set holds each option once and the bits are distinct, so adding equals OR: COOKIE_ENTRY
    // and URLHISTORY_ENTRY give 0x100000 + 0x200000 = 0x300000.
    for (auto option : filterOptions_) filterMask_ += kOptionBits[static_cast<int>(option)];
}

bool TIECache::LibraryFound() const {
    if (FoundOnce()) return true;
    bool found = false;
    try {
        // An empty libraryPresent throws when called; that counts as not found.
        found = Api().libraryPresent();
    } catch (...) {
        found = false;
    }
    FoundOnce() = found;
    return found;
}

void TIECache::Enumerate(std::int64_t group) {
    if (!LibraryFound()) return;
    bool cancel = false;
    HANDLE find = nullptr;
    bool found = FindFirst(PatternText(searchPattern_), group, find);
    if (found && OnEntry) OnEntry(*this, cancel);
    // A cancel set for the first entry already prevents the next find step. Each step overwrites
    // entry_, so a handler must copy whatever it wants to keep.
    while (found && !cancel) {
        found = FindNext(find);
        if (found && OnEntry) OnEntry(*this, cancel);
    }
    if (find) Api().findClose(find);
}

// Both find steps ask twice: first without a buffer to learn its size, then with a buffer of that size.
bool TIECache::FindFirst(const char* pattern, std::int64_t group, HANDLE& find) {
    DWORD size = 0;
    if (HANDLE unexpected = Api().findFirst(pattern, 0, filterMask_, group, nullptr, &size))
        Api().findClose(unexpected);  // an answer without a buffer holds no entry
    // A size still at 0 means that no entry was announced, so the walk ends before it starts.
    if (size == 0) return false;
    EntryBuffer buffer(size);
    // Passes the rounded capacity, which may exceed the size asked for.
    size = buffer.Size();
    find = Api().findFirst(pattern, 0, filterMask_, group, buffer.Info(), &size);
    if (!find) return false;
    CopyEntry(*buffer.Info());
    return true;
}

bool TIECache::FindNext(HANDLE find) {
    DWORD size = 0;
    Api().findNext(find, nullptr, &size);
    if (size == 0) return false;
    EntryBuffer buffer(size);
    size = buffer.Size();
    if (!Api().findNext(find, buffer.Info(), &size)) return false;
    CopyEntry(*buffer.Info());
    return true;
}

void TIECache::CopyEntry(const INTERNET_CACHE_ENTRY_INFOA& info) {
    entry_.SourceUrlName = Text(info.lpszSourceUrlName);
    entry_.LocalFileName = Text(info.lpszLocalFileName);
    entry_.EntryType = info.CacheEntryType;
    entry_.UseCount = info.dwUseCount;
    entry_.HitRate = info.dwHitRate;
    entry_.Size = info.dwSizeLow;
    entry_.LastModified = LocalDate(info.LastModifiedTime);
    entry_.ExpireTime = LocalDate(info.ExpireTime);
    entry_.LastAccess = LocalDate(info.LastAccessTime);
    entry_.LastSync = LocalDate(info.LastSyncTime);
    // The header text is read up to its first zero byte, and never past the size given with it.
    entry_.HeaderInfo.clear();
    if (info.lpHeaderInfo) {
        const char* first = info.lpHeaderInfo;
        entry_.HeaderInfo.assign(first, std::find(first, first + info.dwHeaderInfoSize, '\0'));
    }
    entry_.FileExtension = Text(info.lpszFileExtension);
    entry_.ExemptDelta = info.dwExemptDelta;
}

}  // namespace sweepora

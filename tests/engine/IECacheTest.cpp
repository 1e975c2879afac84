// The cache walk over a cache of the test's own: Wine's WinINet answers the two find calls with stubs.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/IECache.h"

namespace sweepora {
namespace {

struct FakeEntry {
    std::string url;
    DWORD type;
    std::string localFile;
    std::string header;  // may hold a zero byte
};

// A URL cache that answers like WinINet: the pattern is a URL prefix (none: every URL), the filter a set of
// entry-type bits; a call without a big enough buffer fails with ERROR_INSUFFICIENT_BUFFER and names the
// size, without moving on.
class FakeUrlCache {
public:
    // The installed functions capture this, so the fake must stay in place and alive until its
    // destructor takes them out again. They read the members at the time of each call, which lets
    // a test change present after construction.
    explicit FakeUrlCache(std::vector<FakeEntry> entries) : entries_(std::move(entries)) {
        SetUrlCacheApi(UrlCacheApi{
            [this] { return present; },
            [this](LPCSTR pattern, DWORD, DWORD filter, GROUPID group, LPINTERNET_CACHE_ENTRY_INFOA info,
                   LPDWORD size) -> HANDLE {
                // A null pattern and an empty one are kept apart here, though both match every
                // URL. A call that fails for lack of buffer is recorded as well, so one walk may
                // add several entries; the tests therefore look at the last one.
                patterns.push_back(pattern ? std::optional<std::string>(pattern) : std::nullopt);
                filters.push_back(filter);
                groups.push_back(group);
                pattern_ = pattern ? pattern : "";
                filter_ = filter;
                next_ = 0;
                return Answer(info, size) ? kHandle : nullptr;
            },
            [this](HANDLE find, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) -> BOOL {
                if (find != kHandle) return FALSE;
                return Answer(info, size);
            },
            [this](HANDLE find) -> BOOL {
                closed.push_back(find);
                return TRUE;
            },
        });
    }
    ~FakeUrlCache() { ResetUrlCacheApi(); }

    // Another value than null would do as well: the fake only hands it out, compares it and
    // records it.
    static inline const HANDLE kHandle = reinterpret_cast<HANDLE>(0x5eed);
    bool present = true;
    std::vector<std::optional<std::string>> patterns;
    std::vector<DWORD> filters;
    std::vector<GROUPID> groups;
    std::vector<HANDLE> closed;

private:
    // Serves both find calls. next_ moves past a matching entry only after it has been delivered,
    // so a caller who comes back with a bigger buffer gets the same entry and misses none.
    BOOL Answer(LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) {
        while (next_ < entries_.size() && !Matches(entries_[next_])) ++next_;
        if (next_ == entries_.size()) {
            SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        }
        const FakeEntry& entry = entries_[next_];
        // The three strings follow the structure in the same buffer, each with its closing zero.
        // For the logo entry of kCache that is 28 + 12 + 21 = 61 bytes on top of the structure.
        DWORD needed = static_cast<DWORD>(sizeof(INTERNET_CACHE_ENTRY_INFOA) + entry.url.size() + 1 +
                                          entry.localFile.size() + 1 + entry.header.size() + 1);
        if (!info || *size < needed) {
            *size = needed;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        // Zeroing the whole block also supplies the strings' closing zeros, because place copies
        // only the characters and steps one byte further.
        std::memset(info, 0, needed);
        char* text = reinterpret_cast<char*>(info + 1);
        auto place = [&text](const std::string& value) {
            char* start = text;
            std::memcpy(text, value.data(), value.size());
            text += value.size() + 1;
            return start;
        };
        info->dwStructSize = sizeof(*info);
        info->CacheEntryType = entry.type;
        info->dwHitRate = 3;
        info->lpszSourceUrlName = place(entry.url);
        info->lpszLocalFileName = place(entry.localFile);
        // The size leaves out the closing zero but counts a zero byte inside the header: 20 for
        // the logo entry.
        info->dwHeaderInfoSize = static_cast<DWORD>(entry.header.size());
        info->lpHeaderInfo = place(entry.header);
        ++next_;
        return TRUE;
    }
    // An empty pattern is a prefix of every URL. One shared bit is enough for the filter, so the
    // first cookie of kCache, which carries two types, passes a filter for normal entries alone.
    bool Matches(const FakeEntry& entry) const {
        return entry.url.rfind(pattern_, 0) == 0 && (entry.type & filter_) != 0;
    }

    std::vector<FakeEntry> entries_;
    std::string pattern_;
    DWORD filter_ = 0;
    size_t next_ = 0;
};

const std::vector<FakeEntry> kCache = {
    {"http://example.com/logo.png", NORMAL_CACHE_ENTRY, "logo[1].png", std::string("HTTP/1.1 200 OK\0junk", 20)},
    {"Cookie:alice@example.com/", COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY, "alice@example[1].txt", ""},
    {"Visited: alice@http://example.com/", URLHISTORY_CACHE_ENTRY, "", ""},
    {"Cookie:alice@shop.example.org/cart/", COOKIE_CACHE_ENTRY, "alice@shop.example[1].txt", ""},
};

// Returns the URLs in the order the walk delivers them. With cancelAtFirst the handler asks to
// cancel at each entry it gets, so a second URL in the result would mean the walk went on. The
// handler refers to locals of this function and must not be run by another walk after the return.
std::vector<std::string> Walk(TIECache& cache, bool cancelAtFirst = false) {
    std::vector<std::string> urls;
    cache.OnEntry = [&](TIECache& sender, bool& cancel) {
        urls.push_back(sender.EntryInfo().SourceUrlName);
        cancel = cancelAtFirst;
    };
    cache.Enumerate(0);
    return urls;
}

// The filter also lets the logo through as a normal entry; the Cookie: prefix is what keeps it
// out. EntryInfo still holds the last entry once the walk is over, which the final two checks rely
// on.
TEST(IECache, CookieWalkAsTheKeepListEditorSetsItUp) {
    FakeUrlCache fake(kCache);
    TIECache cache;
    cache.SetFilterOptions({TFilterOption::NORMAL_ENTRY, TFilterOption::COOKIE_ENTRY});
    cache.SetSearchPattern(TSearchPattern::spCookies);
    auto urls = Walk(cache);
    EXPECT_EQ(urls, (std::vector<std::string>{"Cookie:alice@example.com/", "Cookie:alice@shop.example.org/cart/"}));
    ASSERT_FALSE(fake.patterns.empty());
    EXPECT_EQ(fake.patterns.back(), std::optional<std::string>("Cookie:"));
    EXPECT_EQ(fake.filters.back(), static_cast<DWORD>(NORMAL_CACHE_ENTRY | COOKIE_CACHE_ENTRY));
    EXPECT_EQ(fake.groups.back(), 0);
    EXPECT_EQ(fake.closed, std::vector<HANDLE>{FakeUrlCache::kHandle});
    EXPECT_EQ(cache.EntryInfo().LocalFileName, "alice@shop.example[1].txt");
    EXPECT_EQ(cache.EntryInfo().EntryType, static_cast<DWORD>(COOKIE_CACHE_ENTRY));
}

// The fake reports a header of 20 bytes with a zero at offset 15, so only the 15 characters before
// it may arrive. The handler copies the entry while the walk stands on it, and cancels so that the
// logo entry is the one compared.
TEST(IECache, EntryFieldsAreCopiedAndTheHeaderEndsAtItsFirstZero) {
    FakeUrlCache fake(kCache);
    TIECache cache;
    cache.SetFilterOptions({TFilterOption::NORMAL_ENTRY});
    cache.SetSearchPattern(TSearchPattern::spUrl);
    TEntryInfo first;
    cache.OnEntry = [&](TIECache& sender, bool& cancel) {
        first = sender.EntryInfo();
        cancel = true;
    };
    cache.Enumerate(0);
    EXPECT_EQ(first.SourceUrlName, "http://example.com/logo.png");
    EXPECT_EQ(first.LocalFileName, "logo[1].png");
    EXPECT_EQ(first.HeaderInfo, "HTTP/1.1 200 OK");
    EXPECT_EQ(first.HitRate, 3u);
}

// A cancelled walk still has to give back its find handle, hence the check on closed.
TEST(IECache, AHandlerThatCancelsAtOnceGetsExactlyOneEntry) {
    FakeUrlCache fake(kCache);
    TIECache cache;
    cache.SetFilterOptions({TFilterOption::NORMAL_ENTRY, TFilterOption::COOKIE_ENTRY});
    cache.SetSearchPattern(TSearchPattern::spCookies);
    EXPECT_EQ(Walk(cache, true), std::vector<std::string>{"Cookie:alice@example.com/"});
    EXPECT_EQ(fake.closed.size(), 1u);
}

TEST(IECache, EachSearchPatternPassesItsOwnPrefix) {
    const struct {
        TSearchPattern pattern;
        std::optional<std::string> passed;
        size_t entries;  // of kCache under the creation-time filter set
    } cases[] = {
        {TSearchPattern::spAll, std::nullopt, 4},
        {TSearchPattern::spCookies, "Cookie:", 2},
        {TSearchPattern::spHistory, "Visited:", 1},
        {TSearchPattern::spUrl, "", 4},
    };
    for (const auto& c : cases) {
        FakeUrlCache fake(kCache);
        TIECache cache;
        cache.SetFilterOptions(cache.FilterOptions());  // the mask follows the set only once assigned
        cache.SetSearchPattern(c.pattern);
        EXPECT_EQ(Walk(cache).size(), c.entries);
        ASSERT_FALSE(fake.patterns.empty());
        EXPECT_EQ(fake.patterns.back(), c.passed);
    }
}

// Each part has its own block, so that the first fake has reset the functions before the second
// installs its own.
TEST(IECache, EmptyCacheOrMissingLibraryRaisesNothing) {
    {
        FakeUrlCache fake({});
        TIECache cache;
        cache.SetFilterOptions({TFilterOption::COOKIE_ENTRY});
        EXPECT_TRUE(Walk(cache).empty());
        EXPECT_TRUE(fake.closed.empty());  // no find handle was ever given
    }
    {
        FakeUrlCache fake(kCache);
        fake.present = false;
        TIECache cache;
        cache.SetFilterOptions({TFilterOption::COOKIE_ENTRY});
        EXPECT_TRUE(Walk(cache).empty());
        EXPECT_TRUE(fake.patterns.empty());  // never asked
    }
}

// Entry types of older WinINet headers that today's headers lack (STABLE_CACHE_ENTRY, OCX_CACHE_ENTRY).
constexpr DWORD kStableCacheEntry = 0x00000002;
constexpr DWORD kOcxCacheEntry = 0x00020000;

// Each option sets the bit of its own WinINet entry type, and nothing else.
TEST(IECache, EachFilterOptionSetsItsOwnEntryType) {
    const std::pair<TFilterOption, DWORD> cases[] = {
        {TFilterOption::NORMAL_ENTRY, NORMAL_CACHE_ENTRY},
        {TFilterOption::STABLE_ENTRY, kStableCacheEntry},
        {TFilterOption::STICKY_ENTRY, STICKY_CACHE_ENTRY},
        {TFilterOption::COOKIE_ENTRY, COOKIE_CACHE_ENTRY},
        {TFilterOption::URLHISTORY_ENTRY, URLHISTORY_CACHE_ENTRY},
        {TFilterOption::TRACK_OFFLINE_ENTRY, TRACK_OFFLINE_CACHE_ENTRY},
        {TFilterOption::TRACK_ONLINE_ENTRY, TRACK_ONLINE_CACHE_ENTRY},
        {TFilterOption::SPARSE_ENTRY, SPARSE_CACHE_ENTRY},
        {TFilterOption::OCX_ENTRY, kOcxCacheEntry},
    };
    for (const auto& [option, bit] : cases) {
        TIECache cache;
        cache.SetFilterOptions({option});
        EXPECT_EQ(cache.FilterMask(), bit) << static_cast<int>(option);
    }
}

TEST(IECache, FilterMaskIsZeroUntilTheFirstAssignment) {
    TIECache cache;
    EXPECT_EQ(cache.FilterMask(), 0u);
    EXPECT_EQ(cache.FilterOptions(),
              (TFilterOptions{TFilterOption::NORMAL_ENTRY, TFilterOption::STICKY_ENTRY, TFilterOption::COOKIE_ENTRY,
                              TFilterOption::URLHISTORY_ENTRY, TFilterOption::TRACK_OFFLINE_ENTRY,
                              TFilterOption::TRACK_ONLINE_ENTRY}));
    cache.SetFilterOptions(cache.FilterOptions());
    EXPECT_EQ(cache.FilterMask(), static_cast<DWORD>(URLCACHE_FIND_DEFAULT_FILTER));
    // An assignment replaces the mask instead of adding to it: none of the default bits may remain
    // beside these three.
    cache.SetFilterOptions({TFilterOption::STABLE_ENTRY, TFilterOption::SPARSE_ENTRY, TFilterOption::OCX_ENTRY});
    EXPECT_EQ(cache.FilterMask(), static_cast<DWORD>(kStableCacheEntry | SPARSE_CACHE_ENTRY | kOcxCacheEntry));
    cache.SetFilterOptions({});
    EXPECT_EQ(cache.FilterMask(), 0u);
}

// The probe count tells a remembered answer from a new one: two false answers cost two calls, the
// true one a third, and the last question, put to another instance while the probe says false,
// costs none. The other three functions are null, as the lookup needs only the first.
TEST(IECache, LibraryFoundIsRememberedOnceTrueAndLookedUpAgainAfterFalse) {
    // The fake is here for its destructor, which takes the probe out again at the end of the test.
    FakeUrlCache fake(kCache);
    int probes = 0;
    bool answer = false;
    UrlCacheApi api{[&] {
                        ++probes;
                        return answer;
                    },
                    nullptr, nullptr, nullptr};
    SetUrlCacheApi(api);
    TIECache cache;
    EXPECT_FALSE(cache.LibraryFound());
    EXPECT_FALSE(cache.LibraryFound());
    EXPECT_EQ(probes, 2);
    answer = true;
    EXPECT_TRUE(cache.LibraryFound());
    answer = false;
    EXPECT_TRUE(TIECache().LibraryFound());  // remembered across instances
    EXPECT_EQ(probes, 3);
}

TEST(IECache, TheRealWinInetHasTheCacheFunctions) {
    // Makes sure the functions asked are the real ones, whatever was installed before.
    ResetUrlCacheApi();
    EXPECT_TRUE(TIECache().LibraryFound());
}

}  // namespace
}  // namespace sweepora

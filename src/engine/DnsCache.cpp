#include "engine/DnsCache.h"

#include <windows.h>

#include <utility>

#include "support/Handles.h"

namespace sweepora {

namespace {

std::function<bool()>& ReplacedFlush() {
    static std::function<bool()> flush;
    return flush;
}

// Looked up at run time: dnsapi.dll exports the function without declaring it in the SDK's headers.
bool CallDnsApi() {
    UniqueModule dnsApi(LoadLibraryW(L"dnsapi.dll"));
    if (!dnsApi) return false;
    using Flush = BOOL(WINAPI*)();
    auto flush = reinterpret_cast<Flush>(reinterpret_cast<void*>(GetProcAddress(dnsApi.get(), "DnsFlushResolverCache")));
    return flush && flush() != FALSE;
}

}  // namespace

bool FlushDnsResolverCache() { return ReplacedFlush() ? ReplacedFlush()() : CallDnsApi(); }

std::function<bool()> SetDnsCacheFlush(std::function<bool()> flush) {
    return std::exchange(ReplacedFlush(), std::move(flush));
}

}  // namespace sweepora

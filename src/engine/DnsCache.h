#pragma once
// The system resolver's cache of host names, emptied through DnsFlushResolverCache of dnsapi.dll. Wine
// answers that call with a stub, so tests put their own flush in its place.
#include <functional>

namespace sweepora {

// True when the resolver emptied its cache.
bool FlushDnsResolverCache();

// Test seam: flush answers every FlushDnsResolverCache instead of dnsapi.dll; returns the previous one.
// Pass {} to put the real call back.
std::function<bool()> SetDnsCacheFlush(std::function<bool()> flush);

}  // namespace sweepora

#include <gtest/gtest.h>

#include "keeper/TypedKeepItem.h"
#include "support/Error.h"

using namespace sweepora;

namespace {

struct Case {
    const wchar_t* typed;
    const wchar_t* kept;  // nullptr: refused
};

void ExpectChecked(KeepItemKind kind, const Case& c) {
    TypedKeepItem checked = CheckTypedKeepItem(kind, c.typed);
    if (c.kept) {
        EXPECT_EQ(checked.item, c.kept) << ToUtf8(c.typed);
        EXPECT_TRUE(checked.refusal.empty()) << ToUtf8(c.typed);
    } else {
        EXPECT_TRUE(checked.item.empty()) << ToUtf8(c.typed) << " kept as " << ToUtf8(checked.item);
        EXPECT_FALSE(checked.refusal.empty()) << ToUtf8(c.typed);
    }
}

}  // namespace

// The cookie cleaners keep a host when its name is in the list (letter case aside) and nothing else: a
// pattern would seem to keep what they then erase.
TEST(TypedKeepItemTest, CookieHostsAreHostNamesOrAddressesAndNothingWider) {
    const Case cases[] = {
        {L"www.example.com", L"www.example.com"},
        {L"  Example.COM ", L"example.com"},
        {L".example.com", L".example.com"},  // the domain's cookies, as the browsers store them
        {L"localhost", L"localhost"},
        {L"my_host-1.example", L"my_host-1.example"},
        {L"192.0.2.1", L"192.0.2.1"},
        {L"[2001:db8::1]", L"[2001:db8::1]"},
        {L"2001:db8::1", L"2001:db8::1"},
        {L"", nullptr},
        {L"   ", nullptr},
        {L"*.example.com", nullptr},
        {L"example.*", nullptr},
        {L"exam?le.com", nullptr},
        {L"%example%", nullptr},
        {L".", nullptr},
        {L"..example.com", nullptr},
        {L".192.0.2.1", nullptr},
        {L"example..com", nullptr},
        {L"example.com.", nullptr},
        {L"-example.com", nullptr},
        {L"example-.com", nullptr},
        {L"exa mple.com", nullptr},
        {L"example.com/path", nullptr},
        {L"example.com:8080", nullptr},
        {L"http://example.com", nullptr},
        {L"user@example.com", nullptr},
        {L"ex\u00E4mple.com", nullptr},
        {L"ex\tample.com", nullptr},
    };
    for (const Case& c : cases) ExpectChecked(KeepItemKind::CookieHost, c);
    const std::wstring longLabel(64, L'a');
    ExpectChecked(KeepItemKind::CookieHost, {(longLabel + L".com").c_str(), nullptr});
    const std::wstring longestLabel(63, L'a');
    ExpectChecked(KeepItemKind::CookieHost, {(longestLabel + L".com").c_str(), (longestLabel + L".com").c_str()});
}

// A typed address is kept when the whole address is in the list, as the list of typed addresses shows it:
// lower case, without one trailing "/".
TEST(TypedKeepItemTest, WebAddressesAreWholeAddressesAsTheTypedListShowsThem) {
    const Case cases[] = {
        {L"http://www.example.com/", L"http://www.example.com"},
        {L"HTTPS://Example.com/Shop/", L"https://example.com/shop"},
        {L"http://example.com//", L"http://example.com/"},  // one slash only
        {L"http://example.com:8080/a?b=c", L"http://example.com:8080/a?b=c"},
        {L"ftp://192.0.2.1", L"ftp://192.0.2.1"},
        {L"http://[2001:db8::1]:80/", L"http://[2001:db8::1]:80"},
        {L"www.example.com", nullptr},
        {L"javascript://x", nullptr},
        {L"http://", nullptr},
        {L"http:///path", nullptr},
        {L"http://*.example.com", nullptr},
        {L"http://example.com/*", nullptr},
        {L"http://exa?mple.com", L"http://exa?mple.com"},  // the host "exa" and a query, as typed
        {L"http://example.com:port/", nullptr},
        {L"http://example.com:/", nullptr},
        {L"http://[2001:db8::1/", nullptr},
        {L"http://example .com", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) ExpectChecked(KeepItemKind::WebAddress, c);
}

/*
 * Checks what each source offers for keeping: cookie hosts from Firefox and Chromium profile
 * folders, the typed URLs in the registry, and the text made from an Internet Explorer cookie
 * entry. The cookie tests build small stores in scratch folders and pass those folders in
 * directly. Folders without a store, or with one that cannot be opened, must add nothing and must
 * not stop the rest from being read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "engine/BrowserSchemas.h"
#include "engine/BrowserStoreSupport.h"
#include "keeper/KeepSources.h"
#include "support/Handles.h"
#include "support/Registry.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class KeepSourcesTest : public SandboxTest {};

TEST_F(KeepSourcesTest, FirefoxCookieDomainsOfAllProfilesAreListedOnce) {
    MakeFolder(scratch / L"one");
    MakeFolder(scratch / L"two");
    MakeFolder(scratch / L"no cookies");
    MakeFolder(scratch / L"locked");
    WriteFileBytes(scratch / L"one\\cookies.txt",
                   "# Netscape HTTP Cookie File\r\n.shared.com\tTRUE\t/\tFALSE\t0\ta\tb\r\nOne.org\tFALSE\t/\tFALSE\t0\tc\td\r\n");
    // The host differs from the first folder's just in case, so it is not listed again, and the
    // line of blanks gives no host.
    WriteFileBytes(scratch / L"two\\cookies.txt", ".SHARED.com\tTRUE\t/\tFALSE\t0\ta\tb\n \t\t\n");
    WriteFileBytes(scratch / L"locked\\cookies.txt", "locked.net\tTRUE\t/\tFALSE\t0\ta\tb\n");
    // Opened with no sharing, so other attempts to open the file fail while this handle lives. It
    // has to stay open across the call below, which is why locked.net is not in the result.
    UniqueFile holder(CreateFileW((scratch / L"locked\\cookies.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    // The locked folder comes before the last one, so the call has to get past it; .shared.com
    // keeps the spelling of the folder read first.
    SortedTextList domains =
        FirefoxCookieDomains({scratch / L"one", scratch / L"no cookies", scratch / L"locked", scratch / L"two"});
    EXPECT_THAT(domains, ElementsAre(L".shared.com", L"One.org"));
    EXPECT_TRUE(FirefoxCookieDomains({}).empty());
}

TEST_F(KeepSourcesTest, CookieHostsOfTheSqliteStoresAreListedOnceWithTheirLeadingDots) {
    const std::string chromiumRow = "INSERT INTO cookies (creation_utc, host_key, name, value, path, expires_utc,"
                                    " is_secure, is_httponly, last_access_utc) VALUES (1, '%s', 'n', 'v', '/', 0, 0, 0, 0);";
    auto row = [&](const char* host) {
        std::string sql = chromiumRow;
        return sql.replace(sql.find("%s"), 2, host);
    };
    // The database is found both under Network and, for the next profile, directly in the profile
    // folder. A profile with neither adds nothing.
    MakeDatabase(scratch / L"Default\\Network\\Cookies", kChromiumCookiesSchema,
                 row(".shared.example") + row("only.example"));
    MakeDatabase(scratch / L"Profile 1\\Cookies", kChromiumCookiesSchema, row(".SHARED.example") + row("older.example"));
    MakeFolder(scratch / L"Profile 2");
    EXPECT_THAT(ChromiumCookieDomains({scratch / L"Default", scratch / L"Profile 1", scratch / L"Profile 2"}),
                ElementsAre(L".shared.example", L"older.example", L"only.example"));

    MakeDatabase(scratch / L"firefox\\cookies.sqlite", kFirefoxCookiesSchema,
                 "INSERT INTO moz_cookies (id, name, value, host, path) VALUES (1, 'n', 'v', '.current.example', '/');");
    // A folder holding both the database and the text store gives the hosts of both.
    WriteFileBytes(scratch / L"firefox\\cookies.txt", "old.example\tFALSE\t/\tFALSE\t0\ta\tb\n");
    EXPECT_THAT(FirefoxCookieDomains({scratch / L"firefox"}), ElementsAre(L".current.example", L"old.example"));
}

TEST_F(KeepSourcesTest, TypedUrlsAreLowerCasedWithoutOneFinalSlash) {
    // Reading a missing key creates it, and the test relies on this when it opens the key below
    // without asking for creation.
    EXPECT_TRUE(TypedUrls().empty());
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\TypedURLs"));

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(L"Software\\Microsoft\\Internet Explorer\\TypedURLs", false));
    registry.WriteString(L"url1", L"HTTP://Example.COM/");
    registry.WriteString(L"url2", L"http://a.org/path//");
    // A value that is not text is passed over, so four values give three results. The lone slash
    // of url4 becomes an empty item and is still listed.
    registry.WriteInteger(L"url3", 7);
    registry.WriteString(L"url4", L"/");
    EXPECT_THAT(TypedUrls(), UnorderedElementsAre(L"http://example.com", L"http://a.org/path/", L""));
}

TEST(IECookieItemTest, TheUserPartAndOneFinalSlashGo) {
    EXPECT_EQ(IECookieItem(L"Cookie:jane@www.example.com/shop/"), L"www.example.com/shop");
    EXPECT_EQ(IECookieItem(L"Cookie:jane@example.com/"), L"example.com");
    EXPECT_EQ(IECookieItem(L"Cookie:jane@a.com/x@y/"), L"a.com/x@y");
    EXPECT_EQ(IECookieItem(L"no-user.com//"), L"no-user.com/");
    EXPECT_EQ(IECookieItem(L"Cookie:jane@"), L"");
}

}  // namespace

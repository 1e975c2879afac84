#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "common/Sandbox.h"
#include "engine/FirefoxCookieFile.h"
#include "support/FileContents.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;

namespace {

auto KeepOnly(std::vector<std::string> kept) {
    return [kept](const std::string& domain) {
        return std::find(kept.begin(), kept.end(), domain) != kept.end();
    };
}

TEST(FirefoxCookieFileTest, KeptDomainsCommentsAndBlankLinesStayByteForByteOthersAreDropped) {
    const std::string file =
        "# HTTP Cookie File\n"
        "\n"
        ".example.com\tTRUE\t/\tFALSE\t2147483647\tid\t a value \n"  // trailing blank stays
        "example.com\tFALSE\t/\tFALSE\t2147483647\tid\tv\r\n"         // the dot-less twin is another domain
        "www.other.org\tFALSE\t/\tFALSE\t0\tn\tv\r"
        "two\tfields\n"
        "www.other.org\tFALSE\t/x\tFALSE\t0\tm\tw";  // no final line end
    TCookieFileFilter result = FilterCookieFile(file, KeepOnly({".example.com"}));
    EXPECT_EQ(result.Text,
              "# HTTP Cookie File\r\n"
              "\r\n"
              ".example.com\tTRUE\t/\tFALSE\t2147483647\tid\t a value \r\n"
              "two\tfields\r\n");
    EXPECT_THAT(result.DroppedDomains, ElementsAre("example.com", "www.other.org", "www.other.org"));
}

TEST(FirefoxCookieFileTest, EmptyFileStaysEmptyAndNothingKeptLeavesOnlyComments) {
    EXPECT_EQ(FilterCookieFile("", KeepOnly({})).Text, "");
    TCookieFileFilter result = FilterCookieFile("a\tb\tc\r\n#c\r\n", KeepOnly({}));
    EXPECT_EQ(result.Text, "#c\r\n");
    EXPECT_THAT(result.DroppedDomains, ElementsAre("a"));
}

// Real cookie files written by other tools: every comment and blank line survives unchanged, in order.
TEST(FirefoxCookieFileTest, RealCookieFilesKeepTheirCommentLines) {
    const std::string httpOnly = ReadWholeFile(FixturePath(L"shared", L"firefox\\cookies_httponly.txt"));
    TCookieFileFilter result = FilterCookieFile(httpOnly, KeepOnly({}));
    EXPECT_EQ(result.Text,
              "# Netscape HTTP Cookie File\r\n"
              "# http://curl.haxx.se/rfc/cookie_spec.html\r\n"
              "# This is a generated file!  Do not edit.\r\n"
              "\r\n");
    EXPECT_THAT(result.DroppedDomains, ElementsAre("www.foobar.foobar", "www.foobar.foobar"));

    // An HTTP-only cookie belongs to the domain after its prefix: kept with it, byte for byte.
    result = FilterCookieFile(httpOnly, KeepOnly({"www.foobar.foobar"}));
    std::string everyLine = httpOnly;
    for (size_t at = 0; (at = everyLine.find('\n', at)) != std::string::npos; at += 2) everyLine.replace(at, 1, "\r\n");
    EXPECT_EQ(result.Text, everyLine);

    const std::string malformed = ReadWholeFile(FixturePath(L"shared", L"firefox\\cookies_malformed.txt"));
    result = FilterCookieFile(malformed, KeepOnly({"www.foobar.foobar"}));
    std::string expected = malformed;  // every line kept: only the line ends change
    for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) expected.replace(at, 1, "\r\n");
    EXPECT_EQ(result.Text, expected);
    EXPECT_TRUE(result.DroppedDomains.empty());
}

TEST(FirefoxCookieFileTest, AnHttpOnlyCookieFollowsTheKeepListOfItsDomain) {
    const std::string file =
        "#HttpOnly_.kept.org\tTRUE\t/\tTRUE\t0\tsession\t secret \n"
        "#HttpOnly_.gone.org\tTRUE\t/\tTRUE\t0\tsession\tv\n"
        "#HttpOnly_\tTRUE\t/\tTRUE\t0\tnameless\tv\n"  // no domain after the prefix: the field as it is
        "#HttpOnly_ two fields\tonly\n";               // not a cookie
    TCookieFileFilter result = FilterCookieFile(file, KeepOnly({".kept.org"}));
    EXPECT_EQ(result.Text,
              "#HttpOnly_.kept.org\tTRUE\t/\tTRUE\t0\tsession\t secret \r\n"
              "#HttpOnly_ two fields\tonly\r\n");
    EXPECT_THAT(result.DroppedDomains, ElementsAre(".gone.org", "#HttpOnly_"));
}

TEST(FirefoxCookieFileTest, DomainsAreCollectedOnceWithoutCommentsOrBlankFirstFields) {
    SortedTextList domains{L".Example.com"};
    CollectCookieDomains(
        "# comment\tx\ty\n"
        "#HttpOnly_.hidden.org\tTRUE\t/\tFALSE\t0\tn\tv\n"
        "\n"
        "   \tTRUE\t/\n"
        " .spaced.net\tTRUE\t/\tFALSE\t0\tn\tv\n"
        ".example.COM\tTRUE\t/\tFALSE\t0\tn\tv\n"
        "b.org\tTRUE\t/\tFALSE\t0\tn\tv\n"
        "b.org\tTRUE\t/\tFALSE\t0\tm\tw\n"
        "single\n",
        domains);
    EXPECT_THAT(domains, ElementsAre(L" .spaced.net", L".Example.com", L".hidden.org", L"b.org", L"single"));
}

}  // namespace

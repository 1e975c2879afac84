#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Error.h"
#include "support/TextOrder.h"

using namespace sweepora;

TEST(NaturalCompare, OrdersNumbersByValueAndLettersWithoutCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    const Case cases[] = {
        {L"tmp2", L"tmp10", -1},                 // by value, not digit by digit
        {L"tmp10", L"tmp2", 1},
        {L"tmp10", L"tmp10", 0},
        {L"file9.log", L"file10.txt", -1},       // the number decides before the rest
        {L"a2b10", L"a2b9", 1},                  // each run on its own
        {L"Alpha", L"beta", -1},                 // case ignored
        {L"BETA", L"alpha", 1},
        {L"\u00e9t\u00e92", L"\u00c9T\u00c910", -1},  // beyond ASCII too
        {L"a", L"a1", -1},                       // a shorter text first
        {L"x", L"", 1},
        {L"", L"", 0},
        {L"a1", L"a01", -1},                     // same value: fewer leading zeros first, not equal
        {L"a01", L"a1", 1},
        {L"a001b", L"a01c", -1},                 // the rest decides before the zeros
        {L"A1", L"a1", -1},                      // read the same: spelling decides, not equal
        {L"v12345678901234567890", L"v12345678901234567891", -1},  // longer than any integer
        {L"v99999999999999999999", L"v100000000000000000000", -1},
        {L"1 KB", L"abc", -1},                   // digits before letters, as their codes are
        {L"\u0662", L"\u0661", 1},               // only ASCII digits are numbers: others by code
    };
    for (const auto& c : cases) {
        int order = NaturalCompare(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
        int reverse = NaturalCompare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order) << ToUtf8(c.b) << " vs " << ToUtf8(c.a);
    }
}

TEST(NaturalCompare, SortsAListAsAUserReadsIt) {
    std::vector<std::wstring> names = {L"tmp10", L"Tmp1", L"tmp2", L"tmp02", L"tmp", L"tmp1a", L"TMP20"};
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return NaturalCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"tmp", L"Tmp1", L"tmp1a", L"tmp2", L"tmp02", L"tmp10", L"TMP20"}));
}

TEST(MatchesFilter, KeepsTextsHoldingEveryWordWithoutCase) {
    struct Case {
        const wchar_t* text;
        const wchar_t* filter;
        bool matches;
    };
    const Case cases[] = {
        {L"C:\\Temp\\a.tmp", L"", true},                 // no filter keeps all
        {L"C:\\Temp\\a.tmp", L"   ", true},
        {L"C:\\Temp\\a.tmp", L"TEMP", true},
        {L"C:\\Temp\\a.tmp", L"temp .tmp", true},        // every word, in any order
        {L"C:\\Temp\\a.tmp", L".tmp temp", true},
        {L"C:\\Temp\\a.tmp", L"temp .log", false},       // one word missing is enough
        {L"C:\\Temp\\a.tmp", L"temp\t.tmp", true},       // any white space parts words
        {L"C:\\Temp\\a.tmp", L"p\\a", true},             // a word may span a separator
        {L"C:\\Temp\\a.tmp", L"Temp a.tmp x", false},
        {L"\u00c9T\u00c9.doc", L"\u00e9t\u00e9", true},  // letters beyond ASCII fold too
        {L"", L"a", false},
        {L"Stays: in use", L"in use", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFilter(c.text, c.filter), c.matches) << ToUtf8(c.text) << " / " << ToUtf8(c.filter);
}

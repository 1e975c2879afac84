/*
 * Checks the conversions from text to truth values, integers and UTF-8, and the trimming of text.
 * The two parsers return an empty optional for text they do not accept, so a caller can tell "0"
 * from nonsense.
 */
#include <gtest/gtest.h>

#include "support/Error.h"
#include "support/TextConvert.h"

using namespace sweepora;

TEST(TextConvert, TextToTruth) {
    // Numbers count by value, so "-0" and "0.0" are false and "2.5" is true. The whole text has to
    // be used up: "1x" gives no answer. Blanks around a number are allowed here, unlike in
    // TextToInteger.
    struct Case {
        const wchar_t* text;
        std::optional<bool> truth;
    } cases[] = {{L"1", true},     {L"-1", true},      {L"2", true},     {L"true", true},  {L"TRUE", true},
                 {L"0", false},    {L"false", false},  {L"False", false}, {L"-0", false},  {L"0.0", false},
                 {L"2.5", true},   {L" 1 ", true},     {L"yes", {}},      {L"", {}},       {L"1x", {}},
                 {L"truex", {}},   {L"-", {}},         {L"1e", {}},       {L"0x1", {}},    {L"nan", {}}};
    for (const auto& c : cases) EXPECT_EQ(TextToTruth(c.text), c.truth) << "text: '" << ToUtf8(c.text) << "'";
}

TEST(TextConvert, TextToIntegerTakesOnlyAWholeDecimalNumber) {
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int before the minus applies. One past either the range or the digits gives no value instead
    // of wrapping.
    struct Case {
        const wchar_t* text;
        std::optional<int> value;
    } cases[] = {{L"0", 0},         {L"3", 3},          {L"-1", -1},       {L"+2", 2},          {L"007", 7},
                 {L"2147483647", 2147483647},           {L"-2147483648", -2147483647 - 1},
                 {L"2147483648", {}}, {L"99999999999999999999", {}},    {L"", {}},          {L"-", {}},
                 {L" 3", {}},       {L"3 ", {}},        {L"2.0", {}},      {L"0x1", {}},        {L"three", {}}};
    for (const auto& c : cases) EXPECT_EQ(TextToInteger(c.text), c.value) << "text: '" << ToUtf8(c.text) << "'";
}

TEST(TextConvert, TrimTextRemovesBlanksAndControlCharactersAtBothEnds) {
    // The blank between "a" and "b" stays; only the ends are trimmed.
    EXPECT_EQ(TrimText(L"  \t http://a b/ \r\n"), L"http://a b/");
    EXPECT_EQ(TrimText(L" \t "), L"");
    EXPECT_EQ(TrimText(L"x"), L"x");
}

TEST(TextConvert, ToUtf8GivesValidUtf8ForEveryUtf16Text) {
    struct Case {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"abc", "abc"},
        {L"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
        // Lone surrogates (Windows file names may hold them) become U+FFFD, the rest stays.
        {std::wstring(L"a") + wchar_t(0xD800) + L"b", "a\xEF\xBF\xBD" "b"},
        {std::wstring(L"a") + wchar_t(0xDC00), "a\xEF\xBF\xBD"},
        {std::wstring(1, wchar_t(0xDC00)) + wchar_t(0xD800), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::wstring(1, wchar_t(0xD83D)), "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(c.text), c.utf8) << c.utf8;
        // Only the lengths are compared, because a lone surrogate comes back as U+FFFD. "a",
        // 0xD800, "b" goes from 3 units to 5 bytes and back to 3 units.
        EXPECT_EQ(FromUtf8(ToUtf8(c.text)).size(), c.text.size()) << c.utf8;
    }
}

/*
 * Checks splitting, searching and replacing of text with TSplStr. Split adds fields to a list that
 * the caller owns, for wide and for byte texts; FindText and ReplaceText work on wide text and
 * differ in how they treat letter case.
 */
#include <gtest/gtest.h>

#include "support/SplStr.h"

using sweepora::TSplStr;

namespace {

// Split appends to the list it is given, so a new list for each call keeps the cases apart.
std::vector<std::wstring> SplitOf(wchar_t delimiter, const std::wstring& text) {
    std::vector<std::wstring> fields;
    TSplStr::Split(delimiter, text, fields);
    return fields;
}

}  // namespace

TEST(SplStr, SplitYieldsOneFieldMoreThanDelimiters) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> fields;
    } cases[] = {
        {L"", {L""}},
        {L"abc", {L"abc"}},
        {L"a|b|", {L"a", L"b", L""}},
        {L"|a", {L"", L"a"}},
        {L"a||b", {L"a", L"", L"b"}},
        {L"|", {L"", L""}},
    };
    // Even an empty text yields one empty field, so the result is never an empty list in these
    // cases.
    for (const auto& c : cases) EXPECT_EQ(SplitOf(L'|', c.text), c.fields) << c.text;
}

TEST(SplStr, SplitAppendsToWhatTheListHolds) {
    std::vector<std::wstring> fields{L"kept"};
    TSplStr::Split(L'\t', std::wstring(L"x\ty"), fields);
    EXPECT_EQ(fields, (std::vector<std::wstring>{L"kept", L"x", L"y"}));
}

TEST(SplStr, SplitWorksOnByteTexts) {
    std::vector<std::string> fields;
    // Six tabs make seven fields. The size is asserted first because fields[6] would otherwise
    // read past the end.
    TSplStr::Split('\t', std::string(".example.com\tTRUE\t/\tFALSE\t0\tname\tvalue"), fields);
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0], ".example.com");
    EXPECT_EQ(fields[6], "value");
}

TEST(SplStr, FindTextIgnoresAsciiCaseAndCountsFromOne) {
    // Positions count from 1: "my " takes 1 to 3, so the match starts at 4. Not found is -1, not
    // 0.
    EXPECT_EQ(TSplStr::FindText(L"MOZILLA", std::wstring(L"my mozilla profile")), 4);
    EXPECT_EQ(TSplStr::FindText(L"mozilla", std::wstring(L"MY MOZILLA PROFILE")), 4);
    EXPECT_EQ(TSplStr::FindText(L"abc", std::wstring(L"abc")), 1);
    EXPECT_EQ(TSplStr::FindText(L"absent", std::wstring(L"abc")), -1);
    EXPECT_EQ(TSplStr::FindText(L"", std::wstring(L"abc")), -1);
    // Only A..Z fold: other letters must match exactly.
    EXPECT_EQ(TSplStr::FindText(L"\u00C4", std::wstring(L"\u00E4")), -1);
}

TEST(SplStr, ReplaceTextIsCaseExactAndDoesNotRescanInsertedText) {
    EXPECT_EQ(TSplStr::ReplaceText(L"%appdata%\\x", L"%APPDATA%", L"C:\\Data"), L"%appdata%\\x");
    EXPECT_EQ(TSplStr::ReplaceText(L"Profiles/abc.default/x", L"/", L"\\"), L"Profiles\\abc.default\\x");
    // Each "a" of the source is replaced once. Scanning the inserted "aa" again would find new
    // matches without end.
    EXPECT_EQ(TSplStr::ReplaceText(L"aXa", L"a", L"aa"), L"aaXaa");
    EXPECT_EQ(TSplStr::ReplaceText(L"\"C:\\a b\\x.exe\" -y", L"\"", L""), L"C:\\a b\\x.exe -y");
    // An empty search text leaves the text as it is.
    EXPECT_EQ(TSplStr::ReplaceText(L"unchanged", L"", L"z"), L"unchanged");
}

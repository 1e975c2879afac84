/*
 * Sets out the mask rules as tables of masks, names and expected answers. MatchesMask tests one
 * name against one mask, and SplitMasks with MatchesAnyMask does the same for a list. TMask holds
 * a single mask, can be told to treat brackets as plain text, and answers two questions without
 * being given a full name: whether some name with a given ending could fit, and whether the mask
 * looks at shape alone.
 */
#include <gtest/gtest.h>

#include "support/MaskMatch.h"

using namespace sweepora;

TEST(MaskMatch, FollowsTheWildcardAndSetRules) {
    struct Case {
        const wchar_t* mask;
        const wchar_t* name;
        bool matches;
    };
    // The mask has to cover the whole name. For a*b*c, aXXbYYbZc fits with XX and YYbZ as the two
    // runs, while aXXbYYcZ leaves a Z that nothing takes.
    const Case cases[] = {
        {L"*.lnk", L"report.LNK", true},        // letter case ignored
        {L"*.LNK", L"report.lnk", true},
        {L"*.lnk", L"report.lnk.txt", false},
        {L"*.tmp", L"X.TMP", true},
        {L"*.tmp", L"x.txt", false},
        {L"*", L"", true},                      // a run may be empty
        {L"*", L"anything at all", true},
        {L"*.*", L"README", false},             // the dot matches only itself
        {L"*.*", L"a.b", true},
        {L"*.*", L".profile", true},
        {L"?", L"", false},                     // exactly one character
        {L"???.log", L"abc.log", true},
        {L"???.log", L"abcd.log", false},
        {L"a*b*c", L"aXXbYYbZc", true},         // backtracking over repeated parts
        {L"a*b*c", L"aXXbYYcZ", false},
        {L"*~$*", L"~$letter.doc", true},
        {L"[a-c]*", L"Beta", true},             // ranges, case ignored
        {L"[a-c]*", L"delta", false},
        {L"[!0-9]*", L"7zip", false},           // negated set
        {L"[!0-9]*", L"zip7", true},
        {L"file[1.txt", L"file[1.txt", true},   // an unclosed "[" is an ordinary character
        {L"index.dat", L"INDEX.DAT", true},
        {L"\u00e9t\u00e9*", L"\u00c9T\u00c9 2024.doc", true},  // letters beyond ASCII fold too
        {L"?.txt", L"\U0001F600.txt", true},    // a surrogate pair is one character
        {L"??.txt", L"\U0001F600.txt", false},
    };
    // MatchesMask takes the name first, the reverse of the order in the table.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << "mask " << testing::PrintToString(std::wstring(c.mask))
                                                          << " name " << testing::PrintToString(std::wstring(c.name));
}

TEST(MaskMatch, ListsSplitAtSemicolonsAndMatchAnyMember) {
    // The semicolon at the end must not add an empty third mask.
    auto masks = SplitMasks(L"*.tmp;*.bak;");
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_TRUE(MatchesAnyMask(L"X.TMP", masks));
    EXPECT_TRUE(MatchesAnyMask(L"old.bak", masks));
    EXPECT_FALSE(MatchesAnyMask(L"x.txt", masks));
    // An empty list takes no name, so a caller for whom no masks means all files has to handle
    // that before asking.
    EXPECT_FALSE(MatchesAnyMask(L"x.txt", {}));
}

// The rows that expect false tell the two syntaxes apart: read as sets, [old]*.txt would take
// letter.txt by its l, and [!0-9]? would take ab.
TEST(MaskMatch, WindowsMasksKnowOnlyStarAndQuestionMark) {
    struct Case {
        const wchar_t *mask, *name;
        bool matches;
    } cases[] = {
        {L"[old]*.txt", L"[OLD]notes.txt", true},
        {L"[old]*.txt", L"letter.txt", false},
        {L"[!0-9]?", L"[!0-9]x", true},
        {L"[!0-9]?", L"ab", false},
        {L"*].log", L"a].log", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMask(c.mask, TMaskSyntax::WildcardsOnly).Matches(c.name), c.matches)
            << testing::PrintToString(std::wstring(c.mask)) << " " << testing::PrintToString(std::wstring(c.name));
}

// Whether a mask could take some file of a kind: each answer is also checked against a name that shows it,
// so the table cannot drift from what the matcher does.
TEST(MaskMatch, KnowsWhetherSomeNameWithAnEndingFits) {
    struct Case {
        const wchar_t *mask, *ending;
        bool can;
        const wchar_t* example;  // a name with the ending that fits, when one can
    } cases[] = {
        {L"*", L".dll", true, L"a.dll"},
        {L"*.dll", L".dll", true, L"a.dll"},
        {L"*.DLL", L".dll", true, L"a.dll"},
        {L"*.d*", L".dll", true, L"a.dll"},
        {L"*.?ll", L".dll", true, L"a.dll"},
        {L"x*", L".dll", true, L"x.dll"},
        {L"?*", L".dll", true, L"a.dll"},
        {L"*l", L".dll", true, L"a.dll"},
        {L"*.dll*", L".dll", true, L"a.dll"},
        {L"*[d]ll", L".dll", true, L"a.dll"},
        {L"*.[a-f]ll", L".dll", true, L"a.dll"},
        {L"*.[!x]ll", L".dll", true, L"a.dll"},
        {L"*dll.dll.*", L".dll", true, L"xdll.dll.dll"},
        {L"*.d??*.*", L".manifest", true, L"a.dxx.manifest"},
        {L"???", L".dll", false, nullptr},  // too short for any name ending ".dll"
        {L"????", L".dll", true, L".dll"},
        {L"*.dl", L".dll", false, nullptr},
        {L"*.dll?", L".dll", false, nullptr},
        {L"*.txt", L".dll", false, nullptr},
        {L"*.[a-c]ll", L".dll", false, nullptr},
        {L"*.[!d]ll", L".dll", false, nullptr},
        {L"x*.dllx", L".dll", false, nullptr},
        {L"*.log", L".manifest", false, nullptr},
        {L"*.ma", L".manifest", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.mask)) + " " + testing::PrintToString(std::wstring(c.ending)));
        EXPECT_EQ(TMask(c.mask).CanMatchNameEndingWith(c.ending), c.can);
        // Rows that expect false have a null example, so there is no name to pass to the matcher.
        if (c.example) {
            EXPECT_TRUE(MatchesMask(c.example, c.mask));
        }
    }
}

TEST(MaskMatch, KnowsAMaskThatPicksNamesByTheirShapeAlone) {
    // Stars, question marks, dots and a set such as [a-z] count as shape.
    for (const wchar_t* mask : {L"*", L"**", L"?*", L"*?*", L"???", L"*.*", L"*.?*", L"*.???", L"[a-z]*"})
        EXPECT_TRUE(TMask(mask).PicksByShapeAlone()) << testing::PrintToString(std::wstring(mask));
    // One letter that must appear is enough to make the answer no, as the l in *.?l shows.
    for (const wchar_t* mask : {L"*.log", L"a*", L"*x*", L"index.dat", L"*.?l"})
        EXPECT_FALSE(TMask(mask).PicksByShapeAlone()) << testing::PrintToString(std::wstring(mask));
}

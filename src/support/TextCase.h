#pragma once
// Comparing names without regard to letter case, the way the file system and the registry do it
// (ordinal, independent of the user's locale).
#include <set>
#include <string>
#include <string_view>

namespace sweepora {

// Negative, zero or positive, like wcscmp.
int CompareTextIgnoringCase(std::wstring_view a, std::wstring_view b);
inline bool SameText(std::wstring_view a, std::wstring_view b) { return CompareTextIgnoringCase(a, b) == 0; }

// The text with every letter in upper case (invariant rules, surrogate pairs left whole).
std::wstring UpperCaseText(std::wstring_view text);

// Ordering for sorted containers that ignore case ("a" and "A" are one key).
struct TextLessIgnoringCase {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareTextIgnoringCase(a, b) < 0; }
};

// A sorted list of texts without duplicates in any letter case; the first spelling added is the one kept.
using SortedTextList = std::set<std::wstring, TextLessIgnoringCase>;

}  // namespace sweepora

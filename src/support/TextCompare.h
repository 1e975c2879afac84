#pragma once
// Texts compared without regard to letter case, the way Windows compares registry and file names, and the
// sorted list without duplicates that the keep lists and the profile list are held in.
#include <set>
#include <string>

namespace sweepora {

// <0, 0 or >0; letter case ignored (ordinal comparison of the upper-cased texts).
int CompareTextIgnoreCase(const std::wstring& a, const std::wstring& b);
inline bool SameText(const std::wstring& a, const std::wstring& b) { return CompareTextIgnoreCase(a, b) == 0; }

struct TextLessIgnoreCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return CompareTextIgnoreCase(a, b) < 0; }
};

// Sorted, duplicates (in any letter case) ignored: the first spelling added is the one kept.
using SortedTextList = std::set<std::wstring, TextLessIgnoreCase>;

}  // namespace sweepora

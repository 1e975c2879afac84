#pragma once
// Ordering and filtering texts the way a user reads them in a list: numbers inside names by their value
// ("tmp2" before "tmp10"), letters without regard to case.
#include <string_view>

namespace sweepora {

// Negative, zero or positive. Runs of ASCII digits compare by their value; the rest compares ignoring
// case. Texts that read the same ("a01", "A1") are ordered by their spelling, so that only equal texts
// are equal.
int NaturalCompare(std::wstring_view a, std::wstring_view b);

// True when every word of filter (words are parted by white space) occurs in text, ignoring case; an
// empty filter keeps every text.
bool MatchesFilter(std::wstring_view text, std::wstring_view filter);

}  // namespace sweepora

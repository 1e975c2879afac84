#pragma once
// Reading stored setting texts back into values, the way the settings store does it: a text that does not
// convert gives nothing, and the setting keeps what it had.
#include <optional>
#include <string>

namespace sweepora {

// The text without leading and trailing blanks and control characters.
std::wstring TrimText(const std::wstring& text);

// A number gives true unless it is zero; otherwise "True" and "False" in any letter case; anything else
// (the empty text included) gives nothing.
std::optional<bool> TextToTruth(const std::wstring& text);

// "True" or "False".
std::wstring TruthText(bool value);

// A whole decimal number with an optional sign and nothing else; anything else (blanks, fractions, a number
// out of the range of int) gives nothing.
std::optional<int> TextToInteger(const std::wstring& text);

}  // namespace sweepora

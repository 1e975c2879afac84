#pragma once
// Byte counts and other counts as the user reads them.
#include <cstdint>
#include <string>

namespace sweepora {

// A byte count as the shell shows it in short ("1.22 KB").
std::wstring ByteSizeText(uint64_t bytes);

// A count with its thousands grouped: "41,200"; with its noun: "1 item", "2,345 items".
std::wstring CountText(uint64_t count);
std::wstring CountedText(int64_t count, const wchar_t* one, const wchar_t* many);

}  // namespace sweepora

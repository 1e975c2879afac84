#pragma once
// Byte counts as the user reads them.
#include <cstdint>
#include <string>

namespace sweepora {

// A byte count as the shell shows it in short ("1.22 KB").
std::wstring ByteSizeText(uint64_t bytes);

}  // namespace sweepora

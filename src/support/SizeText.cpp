#include "support/SizeText.h"

#include <windows.h>
#include <shlwapi.h>

namespace sweepora {

std::wstring ByteSizeText(uint64_t bytes) {
    wchar_t text[64] = {};
    StrFormatByteSizeW(static_cast<LONGLONG>(bytes), text, 64);
    return text;
}

std::wstring CountText(uint64_t count) {
    std::wstring digits = std::to_wstring(count);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, L',');
    return digits;
}

std::wstring CountedText(int64_t count, const wchar_t* one, const wchar_t* many) {
    return CountText(static_cast<uint64_t>(count < 0 ? 0 : count)) + L" " + (count == 1 ? one : many);
}

}  // namespace sweepora

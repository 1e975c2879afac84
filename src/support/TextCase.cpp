#include "support/TextCase.h"

#include <windows.h>

namespace sweepora {

int CompareTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
    int result = CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
    return result == CSTR_LESS_THAN ? -1 : result == CSTR_GREATER_THAN ? 1 : 0;
}

std::wstring UpperCaseText(std::wstring_view text) {
    if (text.empty()) return {};
    std::wstring upper(text.size(), L'\0');
    int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                               upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (length <= 0) return std::wstring(text);
    upper.resize(static_cast<size_t>(length));
    return upper;
}

}  // namespace sweepora

#include "support/TextCompare.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace sweepora {

int CompareTextIgnoreCase(const std::wstring& a, const std::wstring& b) {
    auto length = [](const std::wstring& text) { return static_cast<int>(std::min<size_t>(text.size(), INT_MAX)); };
    return CompareStringOrdinal(a.data(), length(a), b.data(), length(b), TRUE) - CSTR_EQUAL;
}

}  // namespace sweepora

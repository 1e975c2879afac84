#include "support/TextOrder.h"

#include <cwctype>
#include <string>

#include "support/TextCase.h"

namespace sweepora {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

int NaturalCompare(std::wstring_view a, std::wstring_view b) {
    const std::wstring upperA = UpperCaseText(a), upperB = UpperCaseText(b);
    size_t i = 0, j = 0;
    int zeros = 0;  // the first difference in leading zeros, for texts that otherwise read the same
    while (i < upperA.size() && j < upperB.size()) {
        if (IsDigit(upperA[i]) && IsDigit(upperB[j])) {
            size_t startA = i, startB = j;
            while (i < upperA.size() && upperA[i] == L'0') ++i;
            while (j < upperB.size() && upperB[j] == L'0') ++j;
            size_t valueA = i, valueB = j;
            while (i < upperA.size() && IsDigit(upperA[i])) ++i;
            while (j < upperB.size() && IsDigit(upperB[j])) ++j;
            // Without leading zeros, a longer run is a larger number; runs of one length compare digit by
            // digit. No run is converted, so a run of any length compares rightly.
            if (i - valueA != j - valueB) return i - valueA < j - valueB ? -1 : 1;
            if (int order = upperA.compare(valueA, i - valueA, upperB, valueB, j - valueB)) return order < 0 ? -1 : 1;
            if (!zeros && valueA - startA != valueB - startB) zeros = valueA - startA < valueB - startB ? -1 : 1;
            continue;
        }
        if (upperA[i] != upperB[j]) return upperA[i] < upperB[j] ? -1 : 1;
        ++i, ++j;
    }
    if (i < upperA.size() || j < upperB.size()) return i < upperA.size() ? 1 : -1;
    if (zeros) return zeros;
    int spelling = a.compare(b);
    return spelling < 0 ? -1 : spelling > 0 ? 1 : 0;
}

bool MatchesFilter(std::wstring_view text, std::wstring_view filter) {
    const std::wstring upperText = UpperCaseText(text), upperFilter = UpperCaseText(filter);
    size_t at = 0;
    while (at < upperFilter.size()) {
        if (std::iswspace(upperFilter[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < upperFilter.size() && !std::iswspace(upperFilter[end])) ++end;
        if (upperText.find(std::wstring_view(upperFilter).substr(at, end - at)) == std::wstring::npos) return false;
        at = end;
    }
    return true;
}

}  // namespace sweepora

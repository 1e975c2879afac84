#include "support/TextConvert.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "support/TextCase.h"

namespace sweepora {

namespace {

// A decimal number with an optional sign, fraction and exponent, blanks around it allowed.
std::optional<double> ReadNumber(const std::wstring& text) {
    size_t first = text.find_first_not_of(L' '), last = text.find_last_not_of(L' ');
    if (first == std::wstring::npos) return std::nullopt;
    std::wstring number = text.substr(first, last - first + 1);
    size_t i = 0, digits = 0;
    auto skipDigits = [&] {
        while (i < number.size() && number[i] >= L'0' && number[i] <= L'9') ++i, ++digits;
    };
    if (i < number.size() && (number[i] == L'+' || number[i] == L'-')) ++i;
    skipDigits();
    if (i < number.size() && number[i] == L'.') {
        ++i;
        skipDigits();
    }
    if (digits == 0) return std::nullopt;
    if (i < number.size() && (number[i] == L'e' || number[i] == L'E')) {
        ++i;
        if (i < number.size() && (number[i] == L'+' || number[i] == L'-')) ++i;
        size_t before = digits;
        skipDigits();
        if (digits == before) return std::nullopt;
    }
    if (i != number.size()) return std::nullopt;
    return std::wcstod(number.c_str(), nullptr);
}

}  // namespace

std::wstring TrimText(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

std::optional<bool> TextToTruth(const std::wstring& text) {
    if (auto number = ReadNumber(text)) return *number != 0;
    if (SameText(text, L"True")) return true;
    if (SameText(text, L"False")) return false;
    return std::nullopt;
}

std::wstring TruthText(bool value) { return value ? L"True" : L"False"; }

std::optional<int> TextToInteger(const std::wstring& text) {
    size_t i = (!text.empty() && (text[0] == L'+' || text[0] == L'-')) ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < L'0' || text[k] > L'9') return std::nullopt;
    errno = 0;
    long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace sweepora

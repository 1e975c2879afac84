#pragma once
// The junk filters: each is a file-name mask with a description and a starting check, held as the text
// "flag|mask|description". The list is stored as the binary value "Filters" of the settings key: every row
// as that text followed by CR LF, in the system's code page, without a terminating zero.
#include <optional>
#include <string>
#include <vector>

namespace sweepora {

// One filter row as it was loaded or added; the stored form of a row is built from this record alone.
struct TJunk {
    std::wstring Flag;  // "1": the row starts checked
    std::wstring Mask;
    std::wstring Description;
    bool Checked() const { return Flag == L"1"; }
};

inline constexpr wchar_t kJunkSettingsKey[] = L"Software\\Sweepora\\Sweepora";
inline constexpr wchar_t kFiltersValue[] = L"Filters";

// The 54 built-in filter texts, in order.
const std::vector<std::wstring>& DefaultFilterTexts();

// One filter from its text: split at every "|", the first three fields used (missing ones empty).
TJunk ParseFilter(const std::wstring& text);
// The built-in filters.
std::vector<TJunk> DefaultFilters();

// The stored bytes of a list of filters, and the filters of stored bytes (lines end at CR, LF or both).
std::string FiltersToBytes(const std::vector<TJunk>& filters);
std::vector<TJunk> FiltersFromBytes(const std::string& bytes);

// The stored filters; nullopt when the value is missing or empty. Creates the settings key when missing.
std::optional<std::vector<TJunk>> ReadStoredFilters();
// Replaces the stored value with the filters.
void WriteStoredFilters(const std::vector<TJunk>& filters);

}  // namespace sweepora

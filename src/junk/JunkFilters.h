#pragma once
// The junk filters: each is a file-name mask with a description and a starting check, held as the text
// "flag|mask|description". The list is stored in two binary values of the settings key, every row as that
// text followed by CR LF, without a terminating zero: "FiltersW" in UTF-16, which holds any text and is read
// first, and "Filters" in the system's code page, for what reads only that.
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
inline constexpr wchar_t kUnicodeFiltersValue[] = L"FiltersW";

// The 54 built-in filter texts, in order.
const std::vector<std::wstring>& DefaultFilterTexts();

// One filter from its text: split at every "|", the first three fields used (missing ones empty).
TJunk ParseFilter(const std::wstring& text);
// The built-in filters.
std::vector<TJunk> DefaultFilters();

// The stored bytes of a list of filters, and the filters of stored bytes (lines end at CR, LF or both), in
// the code page. A row the code page cannot hold is written unchecked: its mask would come back with "?" in
// place of what was typed. Read from the code page alone, a row whose mask holds a "?" is trusted (keeps its
// check) only when it is a built-in mask, since a "?" may stand for a lost character.
std::string FiltersToBytes(const std::vector<TJunk>& filters);
std::vector<TJunk> FiltersFromBytes(const std::string& bytes);
// The same in UTF-16, where every text survives as typed.
std::string FiltersToUnicodeBytes(const std::vector<TJunk>& filters);
std::vector<TJunk> FiltersFromUnicodeBytes(const std::string& bytes);

// The stored filters; nullopt when both values are missing or empty. "FiltersW" is taken when "Filters" is
// what it writes (else a program that knows only "Filters" changed the list since, and "Filters" is taken).
// Creates the settings key when missing.
std::optional<std::vector<TJunk>> ReadStoredFilters();
// Replaces both stored values with the filters.
void WriteStoredFilters(const std::vector<TJunk>& filters);

}  // namespace sweepora

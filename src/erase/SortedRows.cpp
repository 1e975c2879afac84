#include "erase/SortedRows.h"

#include <algorithm>

#include "support/TextOrder.h"

namespace sweepora {

namespace {

// A missing cell (a row shorter than its columns) reads as empty, or as zero.
std::wstring_view TextOf(const TableRow& row, size_t column) {
    return column < row.texts.size() ? std::wstring_view(row.texts[column]) : std::wstring_view();
}
int64_t NumberOf(const TableRow& row, size_t column) { return column < row.numbers.size() ? row.numbers[column] : 0; }

// A word of the filter holds no white space, so it cannot run from one column's text into the next.
bool Kept(const TableRow& row, std::wstring_view filter) {
    std::wstring texts;
    for (const std::wstring& text : row.texts) texts += text + L'\n';
    return MatchesFilter(texts, filter);
}

}  // namespace

void SortedRows::SortBy(int column) {
    if (column < 0 || column >= static_cast<int>(byValue_.size())) return;
    descending_ = column == column_ && !descending_;
    column_ = column;
}

std::vector<const TableRow*> SortedRows::Shown() const {
    std::vector<const TableRow*> shown;
    for (const TableRow& row : rows_)
        if (Kept(row, filter_)) shown.push_back(&row);
    if (column_ < 0) return shown;
    const size_t column = static_cast<size_t>(column_);
    const bool byValue = byValue_[column];
    std::stable_sort(shown.begin(), shown.end(), [&](const TableRow* a, const TableRow* b) {
        int order = byValue ? (NumberOf(*a, column) < NumberOf(*b, column) ? -1 : NumberOf(*a, column) > NumberOf(*b, column))
                            : NaturalCompare(TextOf(*a, column), TextOf(*b, column));
        return descending_ ? order > 0 : order < 0;
    });
    return shown;
}

}  // namespace sweepora

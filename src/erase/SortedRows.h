#pragma once
// The rows of a list as a window shows them: a text per column, a number for the columns that sort by
// value (sizes, counts), sorted by the column whose header was clicked (again to reverse) and kept by a
// filter text. Texts sort in natural order ("tmp2" before "tmp10"); rows that sort alike keep their order.
#include <cstdint>
#include <string>
#include <vector>

namespace sweepora {

struct TableRow {
    std::vector<std::wstring> texts;  // one per column
    std::vector<int64_t> numbers;     // one per column; read for the columns that sort by value
    int key = 0;                      // the owner's (a track's id, say)
};

class SortedRows {
public:
    // byValue: for each column, whether it sorts by its numbers.
    explicit SortedRows(std::vector<bool> byValue) : byValue_(std::move(byValue)) {}

    // The rows in the order they were made; the sort and the filter stay.
    void SetRows(std::vector<TableRow> rows) { rows_ = std::move(rows); }
    // A click on a column's header: sorts by it in ascending order, or reverses the order when it sorts by
    // it already. A column the rows do not have is passed over.
    void SortBy(int column);
    // The column sorted by, -1 before any; whether the order is descending.
    int SortColumn() const noexcept { return column_; }
    bool Descending() const noexcept { return descending_; }
    // Keeps the rows whose texts hold every word of filter, each word within one text (MatchesFilter).
    void SetFilter(std::wstring filter) { filter_ = std::move(filter); }
    const std::wstring& Filter() const noexcept { return filter_; }

    // The rows to show, in order: those the filter keeps, sorted; in the order made before any sort.
    std::vector<const TableRow*> Shown() const;
    size_t Count() const noexcept { return rows_.size(); }

private:
    std::vector<bool> byValue_;
    std::vector<TableRow> rows_;
    int column_ = -1;
    bool descending_ = false;
    std::wstring filter_;
};

}  // namespace sweepora

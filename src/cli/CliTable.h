#pragma once
// The one writer of the console program's tables: a header row, then the rows, each column as wide as its
// widest cell, two blanks between columns; the last column is not padded, so long paths end the line.
#include <string>
#include <vector>

#include "cli/CliOutput.h"

namespace sweepora::cli {

class TextTable {
public:
    enum class Align { Left, Right };
    struct Column {
        std::wstring header;
        Align align = Align::Left;
    };
    explicit TextTable(std::vector<Column> columns);

    // A row of as many cells as there are columns (missing cells are blank).
    void Add(std::vector<std::wstring> cells);
    bool Empty() const { return rows_.empty(); }
    // The header and every row; nothing at all when there is no row.
    void Write(CliOutput& out) const;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::wstring>> rows_;
};

}  // namespace sweepora::cli

#include "cli/CliTable.h"

#include <algorithm>

namespace sweepora::cli {

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::Add(std::vector<std::wstring> cells) {
    cells.resize(columns_.size());
    rows_.push_back(std::move(cells));
}

void TextTable::Write(CliOutput& out) const {
    if (rows_.empty()) return;
    std::vector<size_t> widths;
    for (const Column& column : columns_) widths.push_back(column.header.size());
    for (const auto& row : rows_)
        for (size_t at = 0; at < row.size(); ++at) widths[at] = std::max(widths[at], row[at].size());
    auto line = [&](const std::vector<std::wstring>& cells) {
        std::wstring text;
        for (size_t at = 0; at < cells.size(); ++at) {
            const bool last = at + 1 == cells.size();
            const std::wstring pad(widths[at] - cells[at].size(), L' ');
            if (at) text += L"  ";
            if (columns_[at].align == Align::Right) text += pad + cells[at];
            else text += last ? cells[at] : cells[at] + pad;
        }
        while (!text.empty() && text.back() == L' ') text.pop_back();
        out.OutLine(text);
    };
    std::vector<std::wstring> headers;
    for (const Column& column : columns_) headers.push_back(column.header);
    line(headers);
    for (const auto& row : rows_) line(row);
}

}  // namespace sweepora::cli

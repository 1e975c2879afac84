// The rows of the Preview's lists: sorted by a clicked column (again to reverse), kept by a filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "erase/SortedRows.h"

using namespace sweepora;

namespace {

// Name, size (by value), note.
SortedRows Files() {
    SortedRows rows({false, true, false});
    rows.SetRows({
        {.texts = {L"tmp10.log", L"3 KB", L""}, .numbers = {0, 3000, 0}, .key = 1},
        {.texts = {L"TMP1.log", L"500 bytes", L"Stays: in use"}, .numbers = {0, 500, 0}, .key = 2},
        {.texts = {L"tmp2.log", L"10 bytes", L""}, .numbers = {0, 10, 0}, .key = 3},
        {.texts = {L"notes.txt", L"10 bytes", L"Stays: denied"}, .numbers = {0, 10, 0}, .key = 4},
        {.texts = {L"short"}, .numbers = {}, .key = 5},  // cells it lacks read as empty and zero
    });
    return rows;
}

std::vector<int> Keys(const SortedRows& rows) {
    std::vector<int> keys;
    for (const TableRow* row : rows.Shown()) keys.push_back(row->key);
    return keys;
}

}  // namespace

TEST(SortedRows, SortByTheClickedColumnAndReverseOnTheNextClick) {
    struct Case {
        std::vector<int> clicks;
        std::vector<int> keys;
        int column;
        bool descending;
    };
    const Case cases[] = {
        {{}, {1, 2, 3, 4, 5}, -1, false},              // as made, before any click
        {{0}, {4, 5, 2, 3, 1}, 0, false},              // names in natural order, case ignored
        {{0, 0}, {1, 3, 2, 5, 4}, 0, true},            // reversed
        {{0, 0, 0}, {4, 5, 2, 3, 1}, 0, false},
        {{1}, {5, 3, 4, 2, 1}, 1, false},              // sizes as numbers; equal sizes keep their order
        {{1, 1}, {1, 2, 3, 4, 5}, 1, true},
        {{0, 0, 1}, {5, 3, 4, 2, 1}, 1, false},        // another column starts ascending
        {{2}, {1, 3, 5, 4, 2}, 2, false},
        {{7}, {1, 2, 3, 4, 5}, -1, false},             // a column it has not: nothing changes
        {{1, -1}, {5, 3, 4, 2, 1}, 1, false},
    };
    for (const auto& c : cases) {
        SortedRows rows = Files();
        for (int column : c.clicks) rows.SortBy(column);
        EXPECT_EQ(Keys(rows), c.keys) << "clicks: " << c.clicks.size();
        EXPECT_EQ(rows.SortColumn(), c.column);
        EXPECT_EQ(rows.Descending(), c.descending);
    }
}

TEST(SortedRows, TheFilterKeepsRowsHoldingEveryWordAndTheSortGoesOn) {
    struct Case {
        const wchar_t* filter;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {L"", {5, 3, 4, 2, 1}},
        {L"TMP", {3, 2, 1}},
        {L"stays", {4, 2}},        // the note is searched too
        {L"tmp stays", {2}},       // every word, each in any column
        {L"log bytes", {3, 2}},
        {L"logbytes", {}},         // a word does not run from one column into the next
        {L"nothing", {}},
    };
    for (const auto& c : cases) {
        SortedRows rows = Files();
        rows.SortBy(1);
        rows.SetFilter(c.filter);
        EXPECT_EQ(Keys(rows), c.keys) << std::string(c.filter, c.filter + wcslen(c.filter));
        EXPECT_EQ(rows.Count(), 5u);  // filtered, not dropped
    }
}

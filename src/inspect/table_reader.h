// The table that `vrxu --list` writes and `vrxu --import` reads, taken apart into rows
// and fields: one row a line, its fields separated by tabs; lines that hold only the
// column names, only separators or nothing, and lines that start with #, are no rows;
// lines end in LF or CR LF. It knows nothing of what the fields mean. A pure function
// of the bytes, so that it can be tested and fuzzed without a disk.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace vrxu {

struct TableRow {
  int line = 0;  // where the row starts in the table, from 1
  // As the table holds them, however many there are: views of the table's bytes.
  std::vector<std::string_view> fields;
};

// Each row in turn, to `take`: the row is valid only during the call (one row's room
// serves them all, so that a table of any length takes no more).
void forEachTableRow(std::string_view table, const std::function<void(const TableRow&)>& take);

// All the rows at once.
std::vector<TableRow> readTableRows(std::string_view table);

}  // namespace vrxu

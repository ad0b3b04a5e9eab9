#include "inspect/table_reader.h"

#include <algorithm>

#include "inspect/table_text.h"

namespace vrxu {

void forEachTableRow(std::string_view table, const std::function<void(const TableRow&)>& take) {
  TableRow row;
  int line = 0;
  for (std::size_t from = 0; from < table.size();) {
    const std::size_t end = std::min(table.find('\n', from), table.size());
    std::string_view text = table.substr(from, end - from);
    from = end + 1;
    ++line;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text == kTableHeader || text.starts_with('#')) continue;
    if (text.find_first_not_of('\t') == std::string_view::npos) continue;  // an empty row
    row.line = line;
    row.fields.clear();
    for (std::size_t start = 0;;) {
      const std::size_t tab = std::min(text.find('\t', start), text.size());
      row.fields.push_back(text.substr(start, tab - start));
      if (tab == text.size()) break;
      start = tab + 1;
    }
    take(row);
  }
}

std::vector<TableRow> readTableRows(std::string_view table) {
  std::vector<TableRow> rows;
  forEachTableRow(table, [&rows](const TableRow& row) { rows.push_back(row); });
  return rows;
}

}  // namespace vrxu

// The table reader of --import over any bytes: the rows it finds, written again as a
// table of their own, read back as the same rows, field for field; and the lines it
// names only grow.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "inspect/table_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<vrxu::TableRow> rows = vrxu::readTableRows(bytes);
  std::string again;
  int line = 0;
  for (const vrxu::TableRow& row : rows) {
    if (row.line <= line || row.fields.empty()) std::abort();
    line = row.line;
    for (std::size_t k = 0; k < row.fields.size(); ++k) {
      if (k > 0) again += '\t';
      again += row.fields[k];
    }
    again += "\r\n";
  }
  const std::vector<vrxu::TableRow> reread = vrxu::readTableRows(again);
  if (reread.size() != rows.size()) std::abort();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (reread[r].fields != rows[r].fields) std::abort();
  }
  return 0;
}

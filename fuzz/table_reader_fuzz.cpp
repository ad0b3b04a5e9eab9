// The table reader of --import over any bytes, with each separator: the rows it finds
// start on lines that only grow; rows whose quotes keep the rules, written again by the
// writer's rules as a table of their own, read back as the same rows, field for field.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/table_reader.h"

namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> rowsOf(std::string_view table, vrxu::Separator separator, bool sound) {
  std::vector<Fields> rows;
  int line = 0;
  vrxu::forEachTableRow(table, separator, [&](const vrxu::TableRow& row) {
    if (row.line <= line || row.lastLine < row.line || row.fields.empty()) std::abort();
    line = row.lastLine;
    Fields fields;
    bool broken = false;
    for (const vrxu::TableField& field : row.fields) {
      fields.emplace_back(field.text);
      broken = broken || field.broken();
    }
    if (!sound || !broken) rows.push_back(fields);
  });
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const vrxu::Separator separator :
       {vrxu::Separator::kTab, vrxu::Separator::kComma, vrxu::Separator::kSemicolon}) {
    const std::vector<Fields> rows = rowsOf(bytes, separator, true);
    // A table of those rows, each text quoted: no header, no comment and no empty row
    // can come of it, as every first field stands in quotes after a number.
    std::string again;
    for (const Fields& fields : rows) {
      again += "1";
      for (const std::string& field : fields) {
        again += vrxu::separatorChar(separator);
        vrxu::appendTableField(again, field, separator, true);
      }
      again += "\r\n";
    }
    const std::vector<Fields> reread = rowsOf(again, separator, false);
    if (reread.size() != rows.size()) std::abort();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (reread[r].size() != rows[r].size() + 1) std::abort();
      for (std::size_t k = 0; k < rows[r].size(); ++k) {
        if (reread[r][k + 1] != rows[r][k]) std::abort();
      }
    }
  }
  return 0;
}

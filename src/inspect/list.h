// Listing the puzzles: `vrxu --list`. The slots as the editor reads them, in a table
// that `vrxu --import` reads back (inspect/table_reader.h): the slot's number, the
// three lines as stored, the clue and the response, in UTF-8 (inspect/table_text.h).
// Nothing is changed and no terminal is needed.
#pragma once

#include <ostream>

#include "records/file_system.h"

namespace vrxu {

enum class ListForm {
  kTabs,  // a line of column names, then a row a line, the fields separated by tabs
  kCsv,   // for spreadsheets: a byte-order mark, the column names, then the rows, in
          // CSV (commas, every text in double quotes, CR LF)
};

// Lists the filled slots (every slot with `all`) to `out`, after the line of column
// names. A file that is missing or cannot be read at all gives 2, a record that cannot
// be read (in either file) 1 after the slots before it, each with a line on `err`;
// otherwise 0.
int listPuzzles(FileSystem& fs, bool all, ListForm form, std::ostream& out, std::ostream& err);

}  // namespace vrxu

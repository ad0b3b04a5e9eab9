// Listing the puzzles: `vrxu --list`. The slots as the editor reads them, in the table
// that `vrxu --import` reads back (inspect/table_text.h): the slot's number, the three
// lines as stored, the clue and the response. Nothing is changed and no terminal is
// needed.
#pragma once

#include <ostream>

#include "inspect/table_text.h"
#include "records/file_system.h"

namespace vrxu {

// Lists the filled slots (every slot with `all`) to `out`, after the line of column
// names. A file that is missing or cannot be read at all gives 2, a record that cannot
// be read (in either file) 1 after the slots before it, each with a line on `err`;
// otherwise 0.
int listPuzzles(FileSystem& fs, bool all, Charset charset, std::ostream& out, std::ostream& err);

}  // namespace vrxu

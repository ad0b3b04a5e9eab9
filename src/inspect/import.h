// Puzzles in bulk: `vrxu --import FILE`. The rows of a table (inspect/table_reader.h)
// go into ZAZADE.DAT, checked as strictly as the puzzle screen checks typing, all or
// nothing: one rewrite by the runs' own code (with the backup, under the game folder's
// lock, replaced safely), or no change at all. A table puts puzzles into slots: a row
// that names a slot replaces its five texts, one without a number fills the next free
// slot, one whose three lines are empty frees its slot whole; a row left out changes
// nothing. USED.DAT is never touched.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "inspect/table_reader.h"
#include "records/file_system.h"

namespace vrxu {

struct ImportRequest {
  std::string_view table;              // the table's bytes
  std::string tableName;               // for the findings: FILE:LINE: error: what
  std::optional<Separator> separator;  // --separator; else found from the table
  bool add = false;                    // --add: every row a new puzzle in the next free slot
  bool dryRun = false;  // the findings, a line a row and the summary, and nothing written
};

// Imports the table's rows into the puzzle file of the current folder. Every finding
// goes to `out` in line order, and so does the summary line; a file that cannot be
// read, or a running editor, to `err`. A dry run takes no lock: beside a running
// editor it says that the editor may change the file first. Returns a status of
// inspect/statuses.h.
int importPuzzles(FileSystem& fs, const ImportRequest& request, std::ostream& out,
                  std::ostream& err);

}  // namespace vrxu

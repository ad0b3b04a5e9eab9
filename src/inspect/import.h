// Puzzles in bulk: `vrxu --import FILE`. The rows of a table as `vrxu --list` writes it
// (inspect/table_text.h) go into ZAZADE.DAT, checked as strictly as the puzzle screen
// checks typing, all or nothing: one rewrite by the runs' own code (with the backup,
// under the game folder's lock, replaced safely), or no change at all. USED.DAT is
// never touched.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "inspect/table_text.h"
#include "records/file_system.h"

namespace vrxu {

struct ImportRequest {
  std::string_view table;  // the table's bytes
  std::string tableName;   // for the findings: FILE:LINE: error: what
  Charset charset = Charset::kUtf8;
  bool dryRun = false;  // the findings and the summary, and nothing written
};

// Imports the table's rows into the puzzle file of the current folder. A row with a
// number replaces that slot's five texts, a row without one fills the next free slot;
// a row whose three lines are empty frees its slot. Every finding goes to `out`, and
// so does the summary line; a file that cannot be read, or a running editor, to `err`.
// Returns a status of inspect/statuses.h.
int importPuzzles(FileSystem& fs, const ImportRequest& request, std::ostream& out,
                  std::ostream& err);

}  // namespace vrxu

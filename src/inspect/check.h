// Checking a game folder by hand-edit standards: `vrxu --check`. The three data files
// are read by the code the editor reads them with, and what the next run writes is
// made in memory by the code the run writes with; each finding explains a difference
// between the two, or why the run would stop, so a forecast cannot drift from what a
// run does. Nothing is changed and no terminal is needed.
//
// Each finding is one line on `out`, FILE:LINE: weight: what, where the weight is
// error (what stops the editor, or is lost), warning (what the next run changes) or
// note (what stays, but a player should know).
#pragma once

#include <ostream>

#include "records/file_system.h"

namespace vrxu {

// Checks USED.DAT, ZAZADE.DAT and VRXHU.DAT of the current folder. A file that cannot
// be read at all goes to `err` as one line, "vrxu: FILE: why". Returns a status of
// inspect/statuses.h: 0 when nothing was found, 1 when something was, 2 when a file
// cannot be read at all.
int checkGameFolder(FileSystem& fs, std::ostream& out, std::ostream& err);

}  // namespace vrxu

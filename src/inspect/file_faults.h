// What --check and --import say of a fault that the parser of ZAZADE.DAT found
// (puzzles/puzzle_file.h): the fault, and for one that shifts the records, what the
// player can do about it.
#pragma once

#include <string>

#include "puzzles/puzzle_file.h"
#include "records/file_system.h"

namespace vrxu {

// The finding's text: "the line is blank, ...; remove the blank line (or restore
// ZAZADE.BAK): until then no run or import writes the file". `slots` is the slot
// count; `backup` the name of the backup where there is one to restore.
std::string faultFinding(const FileFault& fault, int slots, const std::string& backup);

// The backup of ZAZADE.DAT where one exists, as the folder names it; else empty.
std::string backupToRestore(FileSystem& fs);

}  // namespace vrxu

// What --check and --import say of a fault that the parser of ZAZADE.DAT found
// (puzzles/puzzle_file.h): the fault, and for one that shifts the records, what the
// player can do about it.
#pragma once

#include <string>

#include "puzzles/puzzle_file.h"

namespace vrxu {

// The finding's text: "the line is blank, ...; remove the blank line (or restore
// ZAZADE.BAK): until then no run or import writes the file". `slots` is the slot count.
std::string faultFinding(const FileFault& fault, int slots = 0);

}  // namespace vrxu

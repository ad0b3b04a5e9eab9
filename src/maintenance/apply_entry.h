// Applying an entry to a slot: what a run stores for a record it read, from the record
// (the old values) and what was typed for it. The only place where typed text becomes
// a slot's contents; upper case comes later, when the file is written.
#pragma once

#include <string>
#include <string_view>

#include "puzzles/puzzle_record.h"

namespace vrxu {

// A text of 1 to 9 characters placed in 9 columns: the leading blanks for each length
// are 4, 3, 3, 3, 2, 2, 1, 1, 0 (no single formula); any other length gets none.
std::string centreLine(std::string_view text);

// The slot's new contents, field by field: empty for the erase marker, the old value
// as it stands for an empty entry, else the new text (a line cut to 9 and centred, a
// clue or response cut to 40); the number is the record's.
PuzzleRecord applyEntry(const PuzzleRecord& record, const PuzzleEntry& entry);

}  // namespace vrxu

// Applying an entry to a slot: what a run stores for a record it read, from the record
// (the old values) and what was typed for it. The only place where typed text becomes
// a slot's contents; upper case comes later, when the file is written.
#pragma once

#include <string>
#include <string_view>

#include "puzzles/puzzle_record.h"

namespace vrxu {

// The slot's new contents, field by field: empty for the erase marker, the old value
// as it stands for an empty entry, else the new text (a line cut to 9 and centred, a
// clue or response cut to 40); the number is the record's.
PuzzleRecord applyEntry(const PuzzleRecord& record, const PuzzleEntry& entry);

}  // namespace vrxu

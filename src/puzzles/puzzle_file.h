// The user puzzle file ZAZADE.DAT: one record line per slot, in slot order, each the
// five texts of a PuzzleRecord, its number and an empty trailing text. How one record
// is read from it and written to it; PuzzleTable stages a whole run.
#pragma once

#include "puzzles/puzzle_record.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

inline constexpr const char* kPuzzleFile = "ZAZADE.DAT";
// The puzzle file as it was before the last run or clear-all replaced it, beside it:
// one level of undo for the player. The main game program never reads it.
inline constexpr const char* kPuzzleBackup = "ZAZADE.BAK";

// The next seven fields (five texts, a number, a text) into `record`, whose storage
// is reused; the trailing text is dropped.
void readRecord(RecordReader& reader, PuzzleRecord& record);

// The record as the file holds it: the five texts in upper case (only the written
// copy), the number, and an empty trailing text.
void writeRecord(RecordWriter& writer, const PuzzleRecord& record);

// The blank record of slot k: five empty texts, the number k and an empty trailing text.
void writeBlankRecord(RecordWriter& writer, int slot);

}  // namespace vrxu

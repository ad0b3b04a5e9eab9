// The user puzzle file ZAZADE.DAT and the puzzle table during one add or change run:
// the file is read record by record into the table, and finishRun carries the rest of
// the file over, resets the slots no record reached and writes the whole table back. Nothing is ever stored
// beyond the last slot: once the current slot has passed the slot count, nothing more
// is read, and the file is rewritten with exactly slot count record lines.
#pragma once

#include "puzzles/puzzle_record.h"
#include "puzzles/puzzle_table.h"
#include "records/record_file.h"

namespace vrxu {

inline constexpr const char* kPuzzleFile = "ZAZADE.DAT";

// Every slot k from `fromSlot` up to the slot count: five empty texts and the number k.
// A run starts without it: each slot either receives a record or, at the end of
// finishRun's reading, is reset, so the table holds nothing of an earlier run.
void resetTable(PuzzleTable& table, int fromSlot = 1);

// The next seven fields of the file open for reading (five texts, a number, a text),
// straight into a slot, whose storage is reused; the trailing text is dropped. What a
// run stores for a record it does not offer, as applyEntry would with nothing typed.
// When the record is one line just as finishRun would write the slot, the slot keeps
// that line (lineAsRead), so that finishRun can copy it.
void readRecord(RecordFile& file, PuzzleSlot& slot);
// A slot's values as a record: the old values that the puzzle screen shows.
PuzzleRecord recordOf(const PuzzleSlot& slot);

// Whether a run may read another record: data is left and a slot is free for it.
bool moreToRead(const RecordFile& file, const PuzzleTable& table);

// With the file still open for reading and the current slot after the last one the
// run stored: reads the rest of the file into the following slots (lines cut to 9
// characters, clue and response to 40, the number as read), resets the slots that no
// record reached, and writes slots 1 to the slot count back through the safe
// replacement, the five texts in upper case and an empty trailing text: a slot that
// keeps its line as read is written as that line, the others from their values. Then
// closes the file read. Draws nothing.
void finishRun(RecordFile& file, PuzzleTable& table);

}  // namespace vrxu

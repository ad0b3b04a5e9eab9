// The puzzle entry screen: the puzzle screen with a slot's number and old values, and
// the entry form that asks whether to edit the slot and then leads through its five
// steps (new clue, line 1, line 2, line 3, new response), each one field of the field
// editor, with Shift+Tab going back. It fills a PuzzleEntry and changes no table or file.
#pragma once

#include <string>

#include "console/console.h"
#include "puzzles/puzzle_record.h"

namespace vrxu {

// Clears the screen and draws the slot: its number of the slot count, the old clue,
// the old lines and the old response, with dotted guides under the new fields.
void showPuzzleScreen(Console& console, const PuzzleRecord& record, float slotCount);

// Blanks the message line (removing a question answered there), then runs the five
// steps. What is kept is what the screen shows: a step left with nothing typed keeps
// the text an earlier visit gave it, and shows it again where it was typed; with none,
// the step shows the old value, which the slot then keeps. Shift+Tab drops what was
// typed in the field it leaves, not what an earlier visit gave it.
void runEntryForm(Console& console, const PuzzleRecord& record, PuzzleEntry& entry);

// Blanks the message line where the runs ask their questions (row 21, columns 20 to 77).
void blankQuestionLine(Console& console);

}  // namespace vrxu

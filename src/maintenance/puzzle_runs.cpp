#include "maintenance/puzzle_runs.h"

#include <string>

#include "entry/entry_form.h"
#include "entry/message_line.h"
#include "entry/yes_no.h"
#include "maintenance/apply_entry.h"
#include "puzzles/puzzle_file.h"
#include "records/record_writer.h"

namespace vrxu {

namespace {

enum class Offered { kFree, kFilled };

// Whether the user wants this filled slot changed: the question and its answer.
bool wantsChange(Console& console) {
  const bool yes = askYesNo(console, kMessageRow, kQuestionColumn, "Change this puzzle?  y/n   ",
                            WithBlock::kYes);
  if (!yes) blankQuestionLine(console);
  return yes;
}

// The walk both runs share; they differ in which slots they offer and how they ask.
void runOverFile(Console& console, const GameState& state, FileSystem& fs, Offered offered) {
  PuzzleTable table = openPuzzleRun(fs, state.slotCount);
  Backup backup = Backup::kKeepTheOldFile;  // until the run's first change of the file
  while (table.moreToRead()) {
    console.clearScreen();  // drawn only at the next key wait, so free for copied slots
    if (table.nextIsFree() != (offered == Offered::kFree)) {
      const float number = table.nextNumber();
      table.storeAsRead();
      if (table.endsTheRun(number)) break;
      continue;
    }
    const PuzzleRecord record = table.nextRecord();
    PuzzleEntry entry;
    showPuzzleScreen(console, record, table.slotCount().value());
    if (offered == Offered::kFree || wantsChange(console)) runEntryForm(console, record, entry);
    const bool changed = table.store(applyEntry(record, entry));
    if (table.endsTheRun(record.number)) break;
    // What the user finished is on disk before the next question: the file as it would
    // be if the answer were n now.
    if (changed && writePuzzleFile(table, fs, backup)) backup = Backup::kNone;
    if (!askYesNo(
            console, kMessageRow, kQuestionColumn,
            offered == Offered::kFree ? "Add More Puzzles?  y/n" : "Change More Puzzles?  y/n")) {
      break;
    }
  }
  writePuzzleFile(table, fs, backup);
}

}  // namespace

void addPuzzles(Console& console, const GameState& state, FileSystem& fs) {
  runOverFile(console, state, fs, Offered::kFree);
}

void changePuzzles(Console& console, const GameState& state, FileSystem& fs) {
  runOverFile(console, state, fs, Offered::kFilled);
}

}  // namespace vrxu

#include "maintenance/puzzle_runs.h"

#include <string>

#include "entry/entry_form.h"
#include "entry/message_line.h"
#include "entry/yes_no.h"
#include "maintenance/apply_entry.h"
#include "puzzles/puzzle_run.h"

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
void runOverFile(Console& console, const GameState& state, FileSystem& fs, Offered offered,
                 int from) {
  PuzzleRun run = openPuzzleRun(fs, state.slotCount);
  Backup backup = Backup::kKeepTheOldFile;  // until the run's first change of the file
  while (run.moreToRead()) {
    console.clearScreen();  // drawn only at the next key wait, so free for copied slots
    if (run.nextIsFree() != (offered == Offered::kFree) || run.currentSlot() < from) {
      const float number = run.nextNumber();
      run.storeAsRead();
      if (run.endsTheRun(number)) break;
      continue;
    }
    const PuzzleRecord record = run.nextRecord();
    PuzzleEntry entry;
    showPuzzleScreen(console, record, run.slotCount().value());
    if (offered == Offered::kFree || wantsChange(console)) runEntryForm(console, record, entry);
    const bool changed = run.store(applyEntry(record, entry));
    if (run.endsTheRun(record.number)) break;
    // What the user finished is on disk before the next question: the file as it would
    // be if the answer were n now.
    if (changed && run.save(fs, backup)) backup = Backup::kNone;
    if (!askYesNo(
            console, kMessageRow, kQuestionColumn,
            offered == Offered::kFree ? "Add More Puzzles?  y/n" : "Change More Puzzles?  y/n")) {
      break;
    }
  }
  run.save(fs, backup);
}

}  // namespace

void addPuzzles(Console& console, const GameState& state, FileSystem& fs) {
  runOverFile(console, state, fs, Offered::kFree, 1);
}

void changePuzzles(Console& console, const GameState& state, FileSystem& fs) {
  runOverFile(console, state, fs, Offered::kFilled, 1);
}

void changePuzzlesFrom(Console& console, const GameState& state, FileSystem& fs, int from) {
  runOverFile(console, state, fs, Offered::kFilled, from);
}

}  // namespace vrxu

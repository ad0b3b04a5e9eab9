#include "maintenance/puzzle_runs.h"

#include <string>

#include "base/text.h"
#include "entry/entry_form.h"
#include "maintenance/apply_entry.h"
#include "puzzles/puzzle_file.h"
#include "records/file_lock.h"
#include "records/record_file.h"

namespace vrxu {

namespace {

enum class Offered { kFree, kFilled };

// Writes `question` on the message line and waits for y or n (either case); every
// other key, extended keys included, is ignored and the question stays.
bool askYesNo(Console& console, const char* question) {
  console.placeCursor(21, 25);
  console.writeLine(question);
  for (;;) {
    const std::string answer = upperCase(console.waitKey());
    if (answer == "Y") return true;
    if (answer == "N") return false;
  }
}

// The walk both runs share; they differ in which slots they offer and how they ask.
void runOverFile(const RunContext& run, Offered offered) {
  Console& console = run.console;
  const FileLock lock(run.fs, kPuzzleFile);  // until the file is rewritten
  // No reset of the table first: every slot receives a record, or finishRun resets it.
  RecordFile file(run.fs);
  file.openForReading(kPuzzleFile);
  run.table.currentSlot = 1;
  while (moreToRead(file, run.table)) {
    console.clearScreen();  // drawn only at the next key wait, so free for copied slots
    // The record goes straight into the current slot, which keeps it as read unless
    // the run offers it and the entry changes it.
    PuzzleSlot& slot = run.table.slot(run.table.currentSlot);
    readRecord(file, slot);
    if (isEmpty(slot) != (offered == Offered::kFree)) {
      ++run.table.currentSlot;
      if (slot.number == run.slotCount) break;
      continue;
    }
    const PuzzleRecord record = recordOf(slot);
    PuzzleEntry entry;
    showPuzzleScreen(console, record, run.slotCount);
    if (offered == Offered::kFree) {
      runEntryForm(console, run.allowed, "y", record, entry);
    } else {
      console.placeCursor(21, 25);
      console.writeText("Change this puzzle?  y/n   ");
      console.writeLine("\xDB");
      runEntryForm(console, run.allowed, "", record, entry);
    }
    applyEntry(run.table, record, entry);
    if (record.number == run.slotCount) break;
    const char* more =
        offered == Offered::kFree ? "Add More Puzzles?  y/n" : "Change More Puzzles?  y/n";
    if (!askYesNo(console, more)) break;
  }
  finishRun(file, run.table);
}

}  // namespace

void addPuzzles(const RunContext& run) { runOverFile(run, Offered::kFree); }

void changePuzzles(const RunContext& run) { runOverFile(run, Offered::kFilled); }

}  // namespace vrxu

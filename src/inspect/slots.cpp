/*
 * Changes the number of slots in two steps kept apart: everything that can refuse the change is
 * looked at first, and only then are the two files written. The new USED.DAT is made by putting
 * the new count into the old bytes, the new ZAZADE.DAT by writing the records read out again with
 * the new count. Findings about the puzzles go to `out` and failures to `err`, and either one
 * returns before the later steps run.
 */
#include "inspect/slots.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "base/text.h"
#include "inspect/file_faults.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "puzzles/game_folder.h"
#include "puzzles/game_state.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "records/file_bytes.h"
#include "records/file_lock.h"
#include "records/file_names.h"
#include "records/game_files.h"
#include "records/record_reader.h"
#include "records/record_writer.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

// USED.DAT with its fourth value, the slot count, as `slots`: the bytes before and
// after that field as they stand (the line written anew where its bytes cannot be
// told apart).
std::string gameStateWith(std::string_view bytes, const GameState& state, int slots) {
  // The count is the fourth field, so two numbers and a text are read past to reach it. In `1, 7
  // ,"MY NAME",3,0,0,0` the field is the `3`, and only that is exchanged.
  RecordReader reader(bytes, kGameStateFile);
  reader.startRecord();
  reader.readNumber();
  reader.readNumber();
  reader.skipText();
  std::string_view field;
  reader.readNumber(&field);
  // The offset is a difference of pointers, which means something only where the field is a view
  // into `bytes` itself; otherwise the line is built from the values read.
  if (!field.empty() && liesWithin(field, bytes)) {
    const std::size_t at = static_cast<std::size_t>(field.data() - bytes.data());
    return std::string(bytes.substr(0, at)) + numberText(static_cast<float>(slots)) +
           std::string(bytes.substr(at + field.size()));
  }
  // This way gives the one line written from `state` and nothing else: bytes that followed the
  // record are not carried over.
  GameState changed = state;
  changed.slotCount = SlotCount::of(static_cast<float>(slots));
  StringSink sink;
  RecordWriter line(sink);
  writeGameState(line, changed);
  line.flush();
  return sink.bytes;
}

}  // namespace

int setSlotCount(FileSystem& fs, int slots, std::ostream& out, std::ostream& err) {
  // Declared outside the `try`, so that the lock is held until the function returns, over the
  // reading as well as the replacing.
  std::optional<FileLock> folder;
  try {
    folder.emplace(fs, kPuzzleFile);
    removeWhatAKilledEditorLeft(fs);
  } catch (const FolderInUse& inUse) {
    err << "vrxu: " << inUse.what() << '\n';
    return kStatusFindingsOrRefusal;
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusUsageOrIoError;
  }
  std::optional<FileBytes> stateBytes;
  std::optional<GameState> state;
  std::optional<PuzzleFile> file;
  try {
    // The bytes are kept beside the values read from them: gameStateWith needs both, and the test
    // for "nothing changed" compares against them.
    stateBytes.emplace(readWholeFile(fs, kGameStateFile));
    state.emplace(gameStateOf(stateBytes->view()));
    file.emplace(PuzzleFile::read(fs, state->slotCount));
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return error.kind() == FailureKind::kRecord ? kStatusFindingsOrRefusal : kStatusUsageOrIoError;
  }
  const int old = file->slots();
  Findings puzzles(findFileName(fs, kPuzzleFile));
  // Records read shifted are reported as a finding with its line; a record that cannot be read
  // goes to `err`. Both give status 1.
  if (const FileFault* shift = file->shift()) {
    puzzles.error(shift->line, faultFinding(*shift, old, backupToRestore(fs)));
  } else if (file->failure()) {
    err << errorLine(*file->failure()) << '\n';
    return kStatusFindingsOrRefusal;
  }
  // The slots dropped must be free.
  if (puzzles.count() == 0) {
    std::optional<LineNumbers> lines;
    // From 5 slots to 2 this looks at slots 3, 4 and 5; with more slots, or as many, it looks at
    // none. It stops at the last record read, and goes on after a finding so that one run names
    // every slot in the way.
    for (int slot = slots + 1; slot <= std::min(old, file->records()); ++slot) {
      if (file->isFree(slot)) continue;
      if (!lines) lines.emplace(file->bytes().view());
      puzzles.error(lines->of(file->record(slot).first),
                    "slot " + std::to_string(slot) + " holds a puzzle: free it first (a row " +
                        "with its number and three empty lines, through vrxu --import), or " +
                        "keep " + plural(static_cast<std::size_t>(slot), "slot", "slots"));
    }
  }
  if (puzzles.count() > 0) {
    puzzles.printTo(out);
    printTally(out, {&puzzles});
    return kStatusFindingsOrRefusal;
  }
  const std::string nextState = gameStateWith(stateBytes->view(), *state, slots);
  // The same count is not enough: if the new line would differ in its bytes, USED.DAT is still
  // replaced.
  if (slots == old && nextState == stateBytes->view()) {
    out << "vrxu: the slot count is " << slots << " already: nothing changed\n";
    return kStatusDone;
  }
  try {
    // Both files are checked before either is written, so that a USED.DAT that cannot be replaced
    // stops the run while ZAZADE.DAT is still the old one.
    SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
    SafeWriter::checkReplaceable(fs, kGameStateFile);
    SafeWriter puzzleFile(fs, kPuzzleFile);
    puzzleFile.keepOldAs(kPuzzleBackup);
    puzzleFile.unlessSameAs(file->bytes());
    {
      RecordWriter writer(puzzleFile);
      NextVersion next;
      next.walkPast(old);  // the records kept whole, as a run that walked past them
      next.setSlots(slots);
      writeNextVersion(*file, next, writer);
      writer.flush();
    }
    SafeWriter gameState(fs, kGameStateFile);
    gameState.write(nextState);
    // Both new files are prepared before the first is put in place, so a failure in preparing
    // USED.DAT comes before ZAZADE.DAT changes. The result is false where the puzzles come out the
    // same, and then neither the replacement nor the backup is reported.
    const bool puzzlesChange = puzzleFile.prepare();
    gameState.prepare();
    // ZAZADE.DAT first: either file without the other reads as free slots only.
    if (puzzlesChange) puzzleFile.putInPlace();
    gameState.putInPlace();
    out << "vrxu: the slot count is now " << slots << " (it was " << old << ")";
    const auto freeSlots = [](int count) {
      return plural(static_cast<std::size_t>(count), "free slot", "free slots");
    };
    if (slots > old) out << ": " << freeSlots(slots - old) << " added";
    if (slots < old) out << ": " << freeSlots(old - slots) << " dropped";
    if (puzzlesChange) {
      out << "; " << SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup)
          << " holds the puzzles as they were";
    }
    out << '\n';
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindingsOrRefusal;
  }
  return kStatusDone;
}

}  // namespace vrxu

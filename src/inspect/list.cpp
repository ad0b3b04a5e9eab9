#include "inspect/list.h"

#include <string>
#include <utility>

#include "base/fatal_error.h"
#include "inspect/statuses.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"
#include "records/record_reader.h"

namespace vrxu {

int listPuzzles(FileSystem& fs, bool all, Charset charset, std::ostream& out, std::ostream& err) {
  std::string listed(kTableHeader);
  listed += '\n';
  try {
    const GameState state = loadGameState(fs);
    const PuzzleTable table(readWholeFile(fs, kPuzzleFile), kPuzzleFile, state.slotCount);
    listed.reserve(table.bytes().size + 16 * static_cast<std::size_t>(table.slots()));
    // The records the table found, one after another, into storage kept from one to the
    // next; then blank records, or the failure met reading the next one.
    RecordReader reader(table.bytes().view(), kPuzzleFile);
    PuzzleRecord record;
    for (int slot = 1; slot <= table.slots(); ++slot) {
      if (slot <= table.recordsFound()) {
        readRecord(reader, record);
      } else {
        record = table.recordOf(slot);
      }
      if (!all && isEmpty(record)) continue;
      listed += std::to_string(slot);
      for (const std::string* text : textsOf(std::as_const(record))) {
        listed += '\t';
        appendShownText(listed, *text, charset);
      }
      listed += '\n';
    }
  } catch (const FatalError& error) {
    out << listed;
    err << errorLine(error) << '\n';
    return isRecordFault(error) ? kStatusFindings : kStatusUnreadable;
  }
  out << listed;
  return kStatusDone;
}

}  // namespace vrxu

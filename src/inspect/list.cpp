#include "inspect/list.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "inspect/statuses.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"

namespace vrxu {

int listPuzzles(FileSystem& fs, bool all, Charset charset, std::ostream& out, std::ostream& err) {
  std::string listed(kTableHeader);
  listed += '\n';
  try {
    const GameState state = loadGameState(fs);
    const PuzzleTable table(readWholeFile(fs, kPuzzleFile), kPuzzleFile, state.slotCount);
    // Written out a piece at a time, so that a listing of any size needs little memory.
    constexpr std::size_t kPiece = 64 * 1024;
    listed.reserve(kPiece + 1024);
    // Each slot's texts as views of the bytes, as the table found them; blank records
    // beyond the file's last, or the failure met reading the next one.
    RecordTexts texts;
    float number = 0;
    std::array<std::string, kRecordTexts> storage;
    for (int slot = 1; slot <= table.slots(); ++slot) {
      if (!all && table.isFree(slot)) continue;
      table.readTextsOf(slot, texts, number, storage);
      char slotText[16];
      listed.append(slotText, std::to_chars(slotText, slotText + sizeof slotText, slot).ptr);
      appendShownRow(listed, texts, charset);
      listed += '\n';
      if (listed.size() >= kPiece) {
        out << listed;
        listed.clear();
      }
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

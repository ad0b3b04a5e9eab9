#include "inspect/list.h"

#include <charconv>
#include <optional>
#include <string>

#include "base/fatal_error.h"
#include "inspect/statuses.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"

namespace vrxu {

int listPuzzles(FileSystem& fs, bool all, Charset charset, std::ostream& out, std::ostream& err) {
  std::optional<PuzzleFile> file;
  try {
    const GameState state = loadGameState(fs);
    file.emplace(PuzzleFile::read(fs, state.slotCount));
    // Records read shifted would be listed with their fields in the wrong columns.
    if (file->shift() != nullptr) file->requireSound();
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return error.kind() == FailureKind::kRecord ? kStatusFindingsOrRefusal : kStatusUsageOrIoError;
  }
  // Written out a piece at a time, so that a listing of any size needs little memory.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string listed(kTableHeader);
  listed += '\n';
  listed.reserve(kPiece + 1024);
  // The slots up to a record that cannot be read, if there is one.
  const int readable = file->failure() ? file->records() : file->slots();
  for (int slot = 1; slot <= readable; ++slot) {
    if (!all && file->isFree(slot)) continue;
    char slotText[16];
    listed.append(slotText, std::to_chars(slotText, slotText + sizeof slotText, slot).ptr);
    appendShownRow(listed, file->texts(slot), charset);
    listed += '\n';
    if (listed.size() >= kPiece) {
      out << listed;
      listed.clear();
    }
  }
  out << listed;
  if (file->failure()) {
    err << errorLine(*file->failure()) << '\n';
    return kStatusFindingsOrRefusal;
  }
  return kStatusDone;
}

}  // namespace vrxu

#include "inspect/list.h"

#include <charconv>
#include <optional>
#include <string>

#include "base/fatal_error.h"
#include "inspect/statuses.h"
#include "inspect/table_reader.h"
#include "inspect/table_text.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"

namespace vrxu {

int listPuzzles(FileSystem& fs, bool all, ListForm form, std::ostream& out, std::ostream& err) {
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
  const bool csv = form == ListForm::kCsv;
  const Separator separator = csv ? Separator::kComma : Separator::kTab;
  const char* const lineEnd = csv ? "\r\n" : "\n";
  // Written out a piece at a time, so that a listing of any size needs little memory.
  constexpr std::size_t kPiece = 64 * 1024;
  std::string listed;
  listed.reserve(kPiece + 1024);
  if (csv) listed += "\xEF\xBB\xBF";  // so that a spreadsheet reads the table as UTF-8
  for (const char* name : kColumnNames) {
    if (name != kColumnNames[0]) listed += separatorChar(separator);
    listed += name;
  }
  listed += lineEnd;
  std::string shown;
  // The slots up to a record that cannot be read, if there is one.
  const int readable = file->failure() ? file->records() : file->slots();
  for (int slot = 1; slot <= readable; ++slot) {
    if (!all && file->isFree(slot)) continue;
    char slotText[16];
    listed.append(slotText, std::to_chars(slotText, slotText + sizeof slotText, slot).ptr);
    for (const std::string_view text : file->texts(slot)) {
      listed += separatorChar(separator);
      if (!csv && isPlainAscii(text) && text.find('"') == std::string_view::npos) {
        listed += text;  // as almost every text stands
        continue;
      }
      shown.clear();
      appendShownText(shown, text);
      appendTableField(listed, shown, separator, csv);
    }
    listed += lineEnd;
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

#include "maintenance/clear_all.h"

#include <string_view>

#include "base/text.h"
#include "puzzles/puzzle_file.h"
#include "records/file_lock.h"
#include "records/record_file.h"

namespace vrxu {

void confirmClearAll(Console& console, GameState& state, int slotCount, FileSystem& fs) {
  console.clearScreen();
  console.placeCursor(3, 25);
  console.writeLine("U S E R    P U Z Z L E S");
  console.placeCursor(10, 25);
  console.writeLine("Erase all user puzzles?  y/n");
  for (;;) {
    const std::string answer = upperCase(console.waitKey());
    if (answer == "Y") {
      clearAllPuzzles(state, slotCount, fs);
      return;
    }
    if (answer == "N") return;
  }
}

void clearAllPuzzles(GameState& state, int slotCount, FileSystem& fs) {
  const FileLock lock(fs, kPuzzleFile);
  RecordFile file(fs);
  file.openForWriting(kPuzzleFile);
  for (int n = 1; n <= slotCount; ++n) {
    const std::string_view none;
    file.writeRecord({none, none, none, none, none, static_cast<float>(n), none});
  }
  file.closeFile();
  // Only once the file is in place, so that a failed write changes nothing at all.
  state.userPuzzlePosition = 0;
}

}  // namespace vrxu

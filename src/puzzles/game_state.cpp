#include "puzzles/game_state.h"

#include "records/record_file.h"

namespace vrxu {

GameState loadGameState(FileSystem& fs) {
  RecordFile file(fs);
  file.openForReading(kGameStateFile);
  GameState state;
  state.value1 = file.readNumber();
  state.userPuzzlePosition = file.readNumber();
  state.value3 = file.readText();
  state.slotCount = file.readNumber();
  state.value5 = file.readNumber();
  state.value6 = file.readNumber();
  state.value7 = file.readNumber();
  file.closeFile();
  return state;
}

void saveGameState(const GameState& state, FileSystem& fs) {
  RecordFile file(fs);
  file.openForWriting(kGameStateFile);
  file.writeRecord({state.value1, state.userPuzzlePosition, state.value3, state.slotCount,
                    state.value5, state.value6, state.value7});
  file.closeFile();
}

}  // namespace vrxu

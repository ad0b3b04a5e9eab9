#include "puzzles/game_state.h"

#include "records/file_bytes.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

GameState loadGameState(FileSystem& fs) {
  const FileBytes bytes = readWholeFile(fs, kGameStateFile);
  RecordReader file(bytes.view(), kGameStateFile);
  GameState state;
  state.value1 = file.readNumber();
  state.userPuzzlePosition = file.readNumber();
  state.value3 = file.readText();
  state.slotCount = file.readNumber();
  state.value5 = file.readNumber();
  state.value6 = file.readNumber();
  state.value7 = file.readNumber();
  return state;
}

void saveGameState(const GameState& state, FileSystem& fs) {
  RecordWriter file(fs, kGameStateFile);
  file.writeRecord({state.value1, state.userPuzzlePosition, state.value3, state.slotCount,
                    state.value5, state.value6, state.value7});
  file.close();
}

}  // namespace vrxu

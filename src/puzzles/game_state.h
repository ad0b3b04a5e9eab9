// GameState: the seven values of USED.DAT, the game-state file that the editor shares
// with the main game program. The editor uses only the slot count (value 4) and may
// reset the user puzzle position (value 2); the rest it carries through unchanged.
#pragma once

#include <string>
#include <string_view>

#include "puzzles/slot_count.h"
#include "records/file_system.h"
#include "records/game_files.h"
#include "records/record_writer.h"

namespace vrxu {

struct GameState {
  float value1 = 0;
  float userPuzzlePosition = 0;
  std::string value3;
  SlotCount slotCount;
  float value5 = 0;
  float value6 = 0;
  float value7 = 0;
};

// The first seven fields of USED.DAT, however the file spreads them over lines. A
// field that holds no number reads as 0, except the slot count: anything there but
// one number (blanks around it aside), or a number of slots that no table can hold,
// throws FatalError("Subscript out of range") naming the line where it stands.
GameState loadGameState(FileSystem& fs);
GameState gameStateOf(std::string_view bytes);  // the same from the file's bytes
// USED.DAT becomes one record line of the seven values.
void saveGameState(const GameState& state, FileSystem& fs);
void writeGameState(RecordWriter& writer, const GameState& state);  // that line

}  // namespace vrxu

// Session: what lives from start-up to exit, created in main() and handed to every
// menu choice by reference. It owns nothing; main() owns each part.
#pragma once

#include "console/console.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_table.h"
#include "records/file_system.h"

namespace vrxu {

struct Session {
  Console& console;
  GameState& state;
  PuzzleTable& table;
  const AllowedCharacters& allowed;
  FileSystem& fs;
};

}  // namespace vrxu

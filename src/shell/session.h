// Session: what lives from start-up to exit, created in main() and handed to every
// menu choice by reference. It owns nothing; main() owns each part.
#pragma once

#include "console/console.h"
#include "puzzles/puzzle_table.h"
#include "records/file_system.h"
#include "shell/allowed_characters.h"
#include "shell/game_state.h"

namespace vrxu {

struct Session {
  Console& console;
  GameState& state;
  PuzzleTable& table;
  const AllowedCharacters& allowed;
  FileSystem& fs;
};

}  // namespace vrxu

// Session: what lives from start-up to exit, created when the editor starts and handed
// to every menu choice by reference. It owns nothing.
#pragma once

#include "console/console.h"
#include "puzzles/game_state.h"
#include "records/file_system.h"

namespace vrxu {

struct Session {
  Console& console;
  GameState& state;
  FileSystem& fs;
};

}  // namespace vrxu

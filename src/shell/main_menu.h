// The main menu: the program's one long loop. Each choice runs to completion and the
// menu is drawn again from a cleared screen; X runs the exit sequence.
#pragma once

#include <string>

#include "shell/session.h"

namespace vrxu {

void drawMainMenu(Console& console);

// Runs until the user leaves with X. The exit sequence has then rewritten USED.DAT and
// cleared the screen; the result is the path of the main game program to start.
std::string runMainMenu(Session& session);

}  // namespace vrxu

// The editor from start-up to its end, on a console and a file system that main()
// owns: with the game folder taken (one editor at a time), the game state is read, the
// menu runs, and either the exit sequence names the main game program or a fatal
// error report or a signal ends the editor. Nothing here touches the real terminal,
// so every way to the end can be tested.
#pragma once

#include <string>

#include "console/console.h"
#include "records/file_system.h"

namespace vrxu {

struct EditorEnd {
  int status = 0;         // the exit status when nothing is started
  std::string program;    // the main game program to start; empty: start nothing
  std::string errorLine;  // for standard error once the terminal is given back
};

// Runs the editor to its end, with the game folder taken. The last screen (the exit's
// cleared screen, or the report) has been drawn on return. A signal noted during the
// exit sequence starts nothing: the status is then 128 plus its number. Running out
// of memory is a failure like any other ("Out of memory").
// The editor from its main menu; with `changeFrom`, from the change run at that slot
// first (then the menu, as after B).
EditorEnd runEditor(Console& console, FileSystem& fs, int changeFrom = 0);

}  // namespace vrxu

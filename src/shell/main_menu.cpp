/*
 * Draws a fixed table of lines and a prompt, then turns one key into one action, in an endless
 * loop that only X leaves by returning. A key that matches no choice falls through to the next
 * drawing. The menu lines set no colours of their own, so they appear in whatever was set last.
 */
#include "shell/main_menu.h"

#include "base/text.h"
#include "console/colours.h"
#include "help/help_viewer.h"
#include "maintenance/clear_all.h"
#include "maintenance/puzzle_runs.h"
#include "shell/handover.h"

namespace vrxu {

namespace {

struct MenuLine {
  int row;
  int column;
  const char* text;
};

constexpr MenuLine kMenu[] = {
    {2, 33, "VERBISCAPE"},
    {4, 30, "Modify  User  Puzzles"},
    {7, 25, "A. . . . . . Add a New Puzzle"},
    {10, 25, "B. . . . . . Change a Puzzle"},
    {13, 25, "C. . . . . . Clear ALL Puzzles"},
    {16, 25, "H. . . . . . Help"},
    {19, 25, "X. . . . . . Exit to Main Menu"},
};

constexpr int kTypeAheadPolls = 5;

std::string exitSequence(Session& session) {
  // The state is saved before the search, so it is on disk even when no game program is found.
  saveGameState(session.state, session.fs);
  session.console.clearScreen();
  return findGameProgram(session.fs);
}

}  // namespace

void drawMainMenu(Console& console) {
  console.clearScreen();
  for (const MenuLine& line : kMenu) {
    console.placeCursor(line.row, line.column);
    console.writeLine(line.text);
  }
  console.placeCursor(22, 30);
  console.setColours(colours::kLightRed, colours::kDarkBlue);
  console.writeText("Make Selection   ");
  console.writeBlock();
  // The line break leaves the cursor at row 23, column 1 during the wait.
  console.writeLine("");
}

std::string runMainMenu(Session& session) {
  Console& console = session.console;
  for (;;) {
    drawMainMenu(console);
    // Drops up to five keys typed ahead; a sixth would reach waitKey.
    for (int i = 0; i < kTypeAheadPolls; ++i) console.pollKey();
    const std::string key = upperCase(console.waitKey());
    // Ends the prompt's light red before the choice writes or the menu is drawn again.
    console.setColours(colours::kYellow, colours::kDarkBlue);
    if (key == "A" || key == "B") {
      console.clearScreen();  // the add and change runs start from a cleared screen
      if (key == "A") {
        addPuzzles(console, session.state, session.fs);
      } else {
        changePuzzles(console, session.state, session.fs);
      }
    } else if (key == "C") {
      confirmClearAll(console, session.state, session.fs);
    } else if (key == "H") {
      showHelp(console, session.fs);
    } else if (key == "X") {
      return exitSequence(session);
    }
  }
}

}  // namespace vrxu

/*
 * Runs the report against a scripted terminal, which supplies keys and records frames, waits and
 * pauses, and reads the result back from the console's rows or a recorded frame. The last two
 * tests check the error's code location and its standard error line without a console.
 */
#include "console/fatal_report.h"

#include <gtest/gtest.h>

#include <regex>

#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::ScriptedTerminal;

// Each call builds its error at this one place, which the code location test relies on to get
// equal values.
FatalError failHere() { return FatalError(FailureKind::kFile, "File not found", "USED.DAT"); }

TEST(FatalReport, AtTheCursorThenWaitsForOneFreshKey) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.setDisplayMode();
  console.setColours(14, 8);
  console.placeCursor(5, 10);
  console.writeText("menu");
  terminal.typeText("ab");  // typed ahead: thrown away
  // Comes only once the report waits, so the discarding of "ab" does not take it and the single
  // wait can end.
  terminal.pressWhenWaiting("c");
  const FatalError error = failHere();
  showFatalReport(console, error);

  // "menu" was written from column 10, which is index 9 in the row's text. The report then starts
  // on row 6, leaves row 7 blank and asks for a key on row 8.
  EXPECT_EQ(console.rowText(5).substr(9, 4), "menu");  // the screen is not cleared
  const std::string line = "File not found in module VRXU     at address " + error.where().text();
  EXPECT_EQ(console.rowText(6), line + std::string(80 - line.size(), ' '));
  EXPECT_EQ(console.rowText(7), std::string(80, ' '));
  EXPECT_EQ(console.rowText(8).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_EQ(terminal.waits(), 1);
  EXPECT_GT(terminal.pausedMilliseconds(), 0);
  EXPECT_EQ(console.cursorRow(), 9);  // the line break after the key
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(FatalReport, InAWindowOf24RowsItStaysWithinThem) {
  for (const int rows : {24, 25}) {
    ScriptedTerminal terminal;
    terminal.setRows(rows);
    Console console(terminal);
    console.setDisplayMode();
    // The region now reaches row 25, so for 24 rows the report itself has to shorten it; with 25
    // rows it must leave it alone.
    console.resetScrollRegion();  // as the help leaves it: rows 1 to 25
    console.placeCursor(24, 1);
    console.writeText("last");
    terminal.pressWhenWaiting("k");
    showFatalReport(console, failHere());
    // The first frame is the one drawn before the pause, with the prompt already on it.
    const Frame& waiting = terminal.frames().at(0);
    const int last = rows;  // the row that holds "Hit any key"
    std::string bottom;
    for (int c = 0; c < 31; ++c) bottom += static_cast<char>(waiting.cells[last - 1][c].character);
    EXPECT_EQ(bottom, "Hit any key to return to system") << rows;
    if (rows == 24) {
      // Index 24 is row 25, which such a window does not show.
      for (const Cell& cell : waiting.cells[24]) EXPECT_EQ(cell.character, ' ');  // row 25
    }
  }
}

TEST(FatalReport, WithoutAPersonAtTheTerminalItDoesNotWait) {
  ScriptedTerminal terminal;
  terminal.setInteractive(false);
  Console console(terminal);
  console.setDisplayMode();
  showFatalReport(console, FatalError(FailureKind::kFile, "Disk full"));
  EXPECT_EQ(console.rowText(2).substr(0, 29), "Disk full in module VRXU     ");
  // Row 4 would hold the prompt: the report is on row 2, after a line break from row 1.
  EXPECT_EQ(console.rowText(4), std::string(80, ' '));
  EXPECT_EQ(terminal.waits(), 0);
  EXPECT_EQ(terminal.frames().size(), 1u);  // still drawn before the terminal goes
}

TEST(FatalReport, CodeLocations) {
  const FatalError a = failHere();
  const FatalError b = failHere();
  // Built on a line of its own, so its location must differ from failHere's.
  const FatalError c(FailureKind::kFile, "Disk full");
  EXPECT_EQ(a.where().text(), b.where().text());  // the same place, the same value
  EXPECT_NE(a.where().text(), c.where().text());
  EXPECT_TRUE(std::regex_match(a.where().text(), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
}

TEST(FatalReport, StandardErrorLine) {
  EXPECT_EQ(errorLine(FatalError(FailureKind::kFile, "File not found", "USED.DAT")),
            "vrxu: USED.DAT: File not found");
  EXPECT_EQ(errorLine(FatalError(FailureKind::kProgram, "Illegal function call")),
            "vrxu: Illegal function call");
}

}  // namespace
}  // namespace vrxu

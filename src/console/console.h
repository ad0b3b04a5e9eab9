// Console: the 25 x 80 text screen the program draws on, as a plain in-memory model
// (cells, colours, cursor, scroll region), and its keyboard. It knows nothing of
// escape sequences: a Terminal draws its frame and delivers its keys. Rows and columns
// are 1-based; every argument out of range throws FatalError("Illegal function call").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "console/terminal.h"

namespace vrxu {

// The solid block of code page 437, which marks where the user's input goes.
inline constexpr std::uint8_t kBlockGlyph = 219;

class Console {
 public:
  explicit Console(Terminal& terminal);

  void setDisplayMode();  // empty screen, cursor 1,1, scroll region 1 to 24
  void setColours(int foreground, int background);  // 0 to 15, 0 to 63
  void clearScreen();                         // all rows; cursor to the region's top row, column 1
  void clearScrollRegion();                   // the region's rows; cursor as clearScreen
  void setScrollRegion(int top, int bottom);  // cursor top,1
  void resetScrollRegion();                   // rows 1 to 25; cursor 1,1
  void placeCursor(int row, int column);      // row in the region or 25
  void placeCursor(int column);               // keeps the row
  // Line breaks and scrolling stay within rows 1 to `rows` (1 to 25): the scroll region
  // ends there at the latest, and a cursor below moves up to it, in its column.
  void keepWithinRows(int rows);
  int cursorRow() const;  // at column 81, the row the next character goes to
  // Writes a text: the codes 7, 9 to 13 and 28 to 31 act as controls (bell, tab, line
  // breaks, home, clear, cursor moves), every other byte is a glyph.
  void writeText(std::string_view text);
  void writeLine(std::string_view text);
  // The same for data (a stored puzzle's texts): every byte is drawn as its glyph
  // (a form feed as the female sign), none acts on the screen.
  void writeGlyphs(std::string_view text);
  void writeGlyphLine(std::string_view text);
  void writeNumber(float value);  // a blank unless negative, the number text, a blank
  // The block that marks where typing goes, written at the cursor as one character; the
  // frame knows where it stands until something is written over it or cleared.
  void writeBlock();
  // Notes the cursor's place as where the answer to the question just written goes; the
  // frame knows it until something is written over it or cleared.
  void markAnswer();

  std::string pollKey();    // never waits
  void discardTypeAhead();  // everything typed ahead is thrown away
  // Draws the screen, then waits for a key. A signal the terminal noted before
  // (SIGTERM, SIGHUP, SIGINT) ends the program here: SignalExit.
  std::string waitKey();
  void show();  // draws the screen now

  // What the model holds, for drawing and for tests.
  const Frame& frame() const { return frame_; }
  // The cell at row 1 to 25, column 1 to 80; any other place is a programming error
  // (std::out_of_range).
  const Cell& cell(int row, int column) const;
  std::string rowText(int row) const;  // the 80 characters of row 1 to 25 (std::out_of_range)
  int cursorColumn() const { return column_; }  // 1 to 81
  int regionTop() const { return top_; }
  int regionBottom() const { return bottom_; }
  int foreground() const { return foreground_; }
  Terminal& terminal() { return terminal_; }

 private:
  void put(std::uint8_t character);
  void lineBreak();
  int rowAfterBreak() const;
  void clearRows(int first, int last);
  void control(std::uint8_t code);
  // The block and the answer's place: forgotten where rows are cleared or a character
  // written over them, moved up where their row scrolls.
  void forgetMarks(int firstRow, int lastRow);
  void scrollMarks();

  Terminal& terminal_;
  Frame frame_;
  // The foreground the whole screen was last cleared with while nothing has been
  // written on it since, or -1: clearing a clear screen again costs nothing (a run
  // clears it for every record it copies).
  int blankWith_ = -1;
  int foreground_ = 7;
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = 24;
};

}  // namespace vrxu

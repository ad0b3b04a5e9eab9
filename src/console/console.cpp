/*
 * Keeps the screen as a grid of cells that nothing draws until show or waitKey copies the cursor
 * into the frame and hands it to the terminal. The write functions decide whether a text starts on
 * a new row, then pass each byte to put, which stores a glyph, or to control, which acts on it.
 * Column 81 means that a row is full and its line break is still owed; the next glyph makes it.
 * Code that changes cells must also keep blankWith_ and the block and answer marks in step.
 */
#include "console/console.h"

#include <stdexcept>
#include <string>

#include "base/fatal_error.h"
#include "base/number_text.h"

namespace vrxu {

namespace {

// Callers check their arguments here before they change anything, so a throw leaves the screen as
// it was.
void require(bool condition) {
  if (!condition) throw FatalError(FailureKind::kProgram, messages::kIllegalFunctionCall);
}

constexpr int kAfterLastColumn = kColumns + 1;

}  // namespace

Console::Console(Terminal& terminal) : terminal_(terminal) {}

void Console::setDisplayMode() {
  foreground_ = 7;
  frame_.background = 0;
  top_ = 1;
  bottom_ = kRows - 1;
  // The foreground is set before this, because the blanks take it as their attribute.
  clearRows(1, kRows);
  ++frame_.clears;
  row_ = 1;
  column_ = 1;
}

void Console::setColours(int foreground, int background) {
  require(foreground >= 0 && foreground <= 15 && background >= 0 && background <= 63);
  foreground_ = foreground;
  frame_.background = background;
}

void Console::forgetMarks(int firstRow, int lastRow) {
  if (frame_.blockRow >= firstRow && frame_.blockRow <= lastRow) {
    frame_.blockRow = frame_.blockColumn = 0;
  }
  if (frame_.answerRow >= firstRow && frame_.answerRow <= lastRow) {
    frame_.answerRow = frame_.answerColumn = 0;
  }
}

void Console::scrollMarks() {
  const auto scroll = [this](int& row, int& column) {
    // With region 1 to 24, a mark on row 5 goes to row 4, one on row 1 is forgotten, and one on
    // row 25 stays. Row 0, no mark, matches neither case because top_ is at least 1.
    if (row > top_ && row <= bottom_) {
      --row;  // a mark moves up with its row
    } else if (row == top_) {
      row = column = 0;
    }
  };
  scroll(frame_.blockRow, frame_.blockColumn);
  scroll(frame_.answerRow, frame_.answerColumn);
}

void Console::clearRows(int first, int last) {
  // Comes before the early return: markAnswer can set a mark on a blank screen without writing a
  // character.
  forgetMarks(first, last);
  const bool wholeScreen = first == 1 && last == kRows;
  if (wholeScreen && blankWith_ == foreground_) return;
  for (int r = first; r <= last; ++r) {
    frame_.cells[r - 1].fill(Cell{' ', static_cast<std::uint8_t>(foreground_)});
  }
  // Clearing only some rows gives -1, since the other rows may hold text or another foreground.
  blankWith_ = wholeScreen ? foreground_ : -1;
}

void Console::clearScreen() {
  clearRows(1, kRows);
  // Counted even when clearRows found nothing to do, so the terminal still repaints.
  ++frame_.clears;
  row_ = top_;
  column_ = 1;
}

void Console::clearScrollRegion() {
  clearRows(top_, bottom_);
  row_ = top_;
  column_ = 1;
}

void Console::setScrollRegion(int top, int bottom) {
  require(top >= 1 && top <= bottom && bottom <= kRows);
  top_ = top;
  bottom_ = bottom;
  row_ = top;
  column_ = 1;
}

void Console::resetScrollRegion() {
  top_ = 1;
  bottom_ = kRows;
  row_ = 1;
  column_ = 1;
}

void Console::placeCursor(int row, int column) {
  // Row 25 is allowed even when the region ends above it. Column 81 is refused here; only writing
  // leads there.
  require(((row >= top_ && row <= bottom_) || row == kRows) && column >= 1 && column <= kColumns);
  row_ = row;
  column_ = column;
}

void Console::keepWithinRows(int rows) {
  require(rows >= 1 && rows <= kRows);
  // The bottom is lowered first: a region of row 25 alone, kept within 24 rows, would then have
  // its top below its bottom, so the top goes back to 1.
  if (bottom_ > rows) bottom_ = rows;
  if (top_ > bottom_) top_ = 1;
  if (row_ > rows) row_ = rows;
}

void Console::placeCursor(int column) {
  require(column >= 1 && column <= kColumns);
  column_ = column;
}

// A line break on the region's bottom row, or on row 25 below it, scrolls the region
// and leaves the cursor on the region's bottom row.
int Console::rowAfterBreak() const {
  return (row_ == bottom_ || row_ == kRows) ? bottom_ : row_ + 1;
}

int Console::cursorRow() const { return column_ == kAfterLastColumn ? rowAfterBreak() : row_; }

void Console::lineBreak() {
  if (row_ == bottom_ || row_ == kRows) {
    for (int r = top_; r < bottom_; ++r) frame_.cells[r - 1] = frame_.cells[r];
    // Must come before the bottom row is cleared, or a mark on that row would be forgotten instead
    // of moving up with its text.
    scrollMarks();
    clearRows(bottom_, bottom_);
  }
  row_ = rowAfterBreak();
  column_ = 1;
}

void Console::put(std::uint8_t character) {
  // The break is put off until a further character comes, so a text that ends exactly in column 80
  // does not scroll the region.
  if (column_ == kAfterLastColumn) lineBreak();
  if (row_ == frame_.blockRow && column_ == frame_.blockColumn) {
    frame_.blockRow = frame_.blockColumn = 0;  // written over
  }
  if (row_ == frame_.answerRow && column_ == frame_.answerColumn) {
    frame_.answerRow = frame_.answerColumn = 0;
  }
  frame_.cells[row_ - 1][column_ - 1] = Cell{character, static_cast<std::uint8_t>(foreground_)};
  blankWith_ = -1;
  ++column_;
}

void Console::control(std::uint8_t code) {
  switch (code) {
    case 7:
      ++frame_.bells;
      break;
    case 9:
      // Writes at least one blank, then stops at column 9, 17 and so on: from column 1 it writes
      // eight. At column 81 the first blank goes to the next row.
      do put(' ');
      while ((column_ - 1) % 8 != 0);
      break;
    case 10:
    case 13:
      lineBreak();
      break;
    case 11:
      row_ = top_;
      column_ = 1;
      break;
    case 12:
      clearScrollRegion();
      break;
    case 28:  // right
      if (column_ < kColumns) {
        // Past column 80 the cursor goes to the next row's start, but on the region's bottom row
        // or on row 25 below it, it stays put; cursor moves never scroll.
        ++column_;
      } else if (row_ < bottom_) {
        ++row_;
        column_ = 1;
      }
      break;
    case 29:  // left
      if (column_ > 1) {
        column_ = column_ == kAfterLastColumn ? kColumns : column_ - 1;
      } else if (row_ > top_ && row_ <= bottom_) {
        --row_;
        column_ = kColumns;
      }
      break;
    case 30:  // up
      if (row_ > top_ && row_ <= bottom_) --row_;
      break;
    case 31:  // down
      if (row_ < bottom_) ++row_;
      break;
  }
}

void Console::writeText(std::string_view text) {
  // At column 75 six places are left: six bytes still fit, seven start a new row. Control codes
  // count as bytes too. A text longer than a whole row is broken by put, and an empty one never
  // breaks the line.
  const int columnsLeft = kAfterLastColumn - column_;
  if (static_cast<int>(text.size()) > columnsLeft && column_ != 1) lineBreak();
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (isControlCode(byte)) {
      control(byte);
    } else {
      put(byte);
    }
  }
}

void Console::writeLine(std::string_view text) {
  writeText(text);
  lineBreak();
}

void Console::writeGlyphs(std::string_view text) {
  const int columnsLeft = kAfterLastColumn - column_;
  if (static_cast<int>(text.size()) > columnsLeft && column_ != 1) lineBreak();
  for (const char c : text) put(static_cast<std::uint8_t>(c));
}

void Console::writeGlyphLine(std::string_view text) {
  writeGlyphs(text);
  lineBreak();
}

void Console::writeBlock() {
  const char block = static_cast<char>(kBlockGlyph);
  writeGlyphs(std::string_view(&block, 1));
  // It stands where the glyph just went: just behind the cursor, or at the end of the
  // row when the cursor waits in column 81.
  frame_.blockRow = row_;
  frame_.blockColumn = column_ - 1;
}

void Console::markAnswer() {
  frame_.answerRow = cursorRow();
  // With a full row 5 the cursor stands in column 81, so the answer belongs at row 6, column 1.
  frame_.answerColumn = column_ == kAfterLastColumn ? 1 : column_;
}

void Console::writeNumber(float value) {
  std::string text = value < 0 ? "" : " ";
  text += numberText(value);
  text += ' ';
  writeText(text);
}

std::string Console::pollKey() { return terminal_.pollKey(); }

void Console::discardTypeAhead() { terminal_.discardTypeAhead(); }

std::string Console::waitKey() {
  // A signal noted during the work before this wait ends the program here.
  if (const int signal = terminal_.pendingSignal(); signal != 0) throw SignalExit{signal};
  // The frame's cursor is brought up to date only here and in show; at other times frame() may
  // hold an older place.
  frame_.cursorRow = row_;
  frame_.cursorColumn = column_;
  return terminal_.waitKey(frame_);
}

void Console::show() {
  frame_.cursorRow = row_;
  frame_.cursorColumn = column_;
  terminal_.show(frame_);
}

const Cell& Console::cell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw std::out_of_range("Console: no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
  return frame_.cells[row - 1][column - 1];
}

std::string Console::rowText(int row) const {
  if (row < 1 || row > kRows) throw std::out_of_range("Console: no row " + std::to_string(row));
  std::string text;
  for (const Cell& c : frame_.cells[row - 1]) text += static_cast<char>(c.character);
  return text;
}

}  // namespace vrxu

/*
 * Drives a Console on a scripted terminal and reads the result back from its cells, cursor and
 * frame. Most tests are tables of cases: each case puts the console in a known state, makes one
 * call and compares where the cursor and the text ended up. The order of the set-up calls matters,
 * because setting a scroll region moves the cursor and marking the rows resets the region.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/fatal_error.h"
#include "test_support/fatal.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::ScriptedTerminal;

class ConsoleTest : public ::testing::Test {
 protected:
  // Each test starts with an empty screen, foreground 7, scroll region 1 to 24 and the cursor at
  // 1,1.
  ConsoleTest() : console(terminal) { console.setDisplayMode(); }

  // Marks every row with its number ("01", "02", ...) at column 1.
  void markRows() {
    // The region is opened to all 25 rows so that the loop can reach each of them. It stays open
    // afterwards, so a test that needs another region must set it after this call. Two characters
    // a row cause no line break, so nothing scrolls while the marks are written.
    console.resetScrollRegion();
    for (int r = 1; r <= 25; ++r) {
      console.placeCursor(r, 1);
      console.writeText((r < 10 ? "0" : "") + std::to_string(r));
    }
  }
  std::string mark(int row) const { return console.rowText(row).substr(0, 2); }
  // The row is where the next character would go, not where the last one stands: with the cursor
  // in column 81 it is already the row after the break.
  std::pair<int, int> cursor() const { return {console.cursorRow(), console.cursorColumn()}; }

  ScriptedTerminal terminal;
  Console console;
};

TEST_F(ConsoleTest, ATextLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  const struct {
    int column;
    int length;
    int startRow;
    int startColumn;
  } cases[] = {
      {1, 80, 1, 1},   // fits exactly
      {1, 100, 1, 1},  // column 1: never moved, wraps inside
      {71, 10, 1, 71}, {71, 11, 2, 1}, {80, 1, 1, 80}, {80, 2, 2, 1}, {2, 80, 2, 1},
  };
  for (const auto& c : cases) {
    console.clearScreen();
    console.placeCursor(1, c.column);
    console.writeText(std::string(static_cast<std::size_t>(c.length), 'x'));
    // The place of the first x in the three rows joined into one string, counted from 0. For
    // column 71 and length 11 the text does not fit in the ten columns left, so it starts at row
    // 2, column 1: (2 - 1) * 80 + 1 - 1 = 80, and the last x stands at 90.
    const int first = (c.startRow - 1) * 80 + c.startColumn - 1;
    std::string screen = console.rowText(1) + console.rowText(2) + console.rowText(3);
    EXPECT_EQ(screen.find('x'), static_cast<std::size_t>(first)) << c.column << "+" << c.length;
    EXPECT_EQ(screen.find_last_of('x'), static_cast<std::size_t>(first + c.length - 1));
  }
}

TEST_F(ConsoleTest, ColumnEightyOneUntilTheNextCharacter) {
  console.placeCursor(3, 1);
  console.writeText(std::string(80, 'a'));
  EXPECT_EQ(console.cursorColumn(), 81);
  EXPECT_EQ(console.cursorRow(), 4);  // where the next character goes
  console.writeText("b");
  EXPECT_EQ(cursor(), std::make_pair(4, 2));
  EXPECT_EQ(console.cell(4, 1).character, 'b');

  console.placeCursor(5, 1);
  // The 80 characters leave the cursor in column 81 of row 5, and the line break that follows is
  // the only one made. If the full row had already broken by itself, the cursor would end on row
  // 7.
  console.writeLine(std::string(80, 'c'));  // a full row and a line break: one row down
  EXPECT_EQ(cursor(), std::make_pair(6, 1));

  // Row 24 is the bottom of the region set by setDisplayMode, so the break still to come will
  // scroll and the row number stays the same.
  console.placeCursor(24, 80);
  console.writeText("d");
  EXPECT_EQ(console.cursorRow(), 24);  // the next character scrolls and stays on row 24
}

// The marks of rows `from` to `to`: "0102..." as markRows writes them.
std::string marks(int from, int to) {
  std::string text;
  for (int r = from; r <= to; ++r) text += (r < 10 ? "0" : "") + std::to_string(r);
  return text;
}

TEST_F(ConsoleTest, LineBreaksScrollTheRegion) {
  const std::string kEmpty = "  ";
  const struct {
    int top;
    int bottom;
    int row;            // where the line break happens
    std::string after;  // the row marks afterwards, rows 1 to 25
    int cursorRow;
  } cases[] = {
      {1, 24, 10, marks(1, 25), 11},
      {1, 24, 24, marks(2, 24) + kEmpty + marks(25, 25), 24},
      {1, 24, 25, marks(2, 24) + kEmpty + marks(25, 25), 24},
      {4, 24, 24, marks(1, 3) + marks(5, 24) + kEmpty + marks(25, 25), 24},
      {4, 24, 25, marks(1, 3) + marks(5, 24) + kEmpty + marks(25, 25), 24},
      {1, 25, 25, marks(2, 25) + kEmpty, 25},
      {3, 3, 3, marks(1, 2) + kEmpty + marks(4, 25), 3},
  };
  for (const auto& c : cases) {
    markRows();
    // Set after markRows, which would otherwise replace this region with rows 1 to 25.
    console.setScrollRegion(c.top, c.bottom);
    console.placeCursor(c.row, 5);
    // An empty text writes nothing, so exactly one line break is made. Starting in column 5 shows
    // that the break also returns to column 1. In the one-row region 3 to 3 no row can move up,
    // and the row is just blanked.
    console.writeLine("");
    std::string after;
    for (int r = 1; r <= 25; ++r) after += mark(r);
    EXPECT_EQ(after, c.after) << c.top << "-" << c.bottom << " at " << c.row;
    EXPECT_EQ(cursor(), std::make_pair(c.cursorRow, 1));
  }
}

TEST_F(ConsoleTest, ControlCodes) {
  const struct {
    const char* what;
    int row;
    int column;
    std::string text;
    int endRow;
    int endColumn;
  } cases[] = {
      {"tab from 1", 5, 1, "\t", 5, 9},
      {"tab from 8", 5, 8, "\t", 5, 9},
      {"tab from 9", 5, 9, "\t", 5, 17},
      {"tab to the row's end", 5, 73, "\t", 6, 81},
      {"LF", 5, 7, "\n", 6, 1},
      {"CR", 5, 7, "\r", 6, 1},
      {"CR LF is two breaks", 5, 7, "\r\n", 7, 1},
      {"home", 5, 7, "\x0b", 2, 1},
      {"right", 5, 7, "\x1c", 5, 8},
      {"right at 80", 5, 80, "\x1c", 6, 1},
      {"left", 5, 7, "\x1d", 5, 6},
      {"left at 1", 5, 1, "\x1d", 4, 80},
      {"left at the top", 2, 1, "\x1d", 2, 1},
      {"up", 5, 7, "\x1e", 4, 7},
      {"up at the top", 2, 7, "\x1e", 2, 7},
      {"down", 5, 7, "\x1f", 6, 7},
      {"down at the bottom", 20, 7, "\x1f", 20, 7},
      {"bell", 5, 7, "\x07", 5, 7},
      {"other codes are glyphs", 5, 7, "\x01\x1b\x08", 5, 10},
  };
  for (const auto& c : cases) {
    // With the region at 2 to 20, its edges differ from those of the screen: home must go to row
    // 2, and up and down must stop at rows 2 and 20.
    console.setScrollRegion(2, 20);
    console.clearScreen();
    console.placeCursor(c.row, c.column);
    console.writeText(c.text);
    // The tab from column 73 fills the row and waits in column 81, which is why its expected row
    // is 6 although the blanks are on row 5.
    EXPECT_EQ(cursor(), std::make_pair(c.endRow, c.endColumn)) << c.what;
  }
  // The count runs over all the cases, and only one of them rings; clearing the screen does not
  // reset it. The glyphs checked next are those of the last case, which no later clearing has
  // removed.
  EXPECT_EQ(console.frame().bells, 1u);
  EXPECT_EQ(console.cell(5, 7).character, 1);
  EXPECT_EQ(console.cell(5, 8).character, 27);
}

TEST_F(ConsoleTest, TabWritesBlanksAndFormFeedClearsTheRegion) {
  console.placeCursor(1, 1);
  console.writeText("abcdefghij");
  console.placeCursor(1, 2);
  console.writeText("\t");
  // The tab starts in column 2 and overwrites columns 2 to 8 with seven blanks, so the a before
  // them and the i in column 9 remain.
  EXPECT_EQ(console.rowText(1).substr(0, 10), "a       ij");
  console.setScrollRegion(3, 5);
  console.placeCursor(4, 1);
  // The x goes to row 4; the form feed then blanks rows 3 to 5 and moves to the region's top, so
  // the y lands on row 3. Row 1 lies outside the region and keeps its text.
  console.writeText("x\x0cy");
  EXPECT_EQ(console.rowText(1).substr(0, 2), "a ");
  EXPECT_EQ(console.rowText(3).substr(0, 2), "y ");
  EXPECT_EQ(console.rowText(4).substr(0, 2), "  ");
}

TEST_F(ConsoleTest, TextsKeepTheirColours) {
  console.setColours(14, 8);
  console.placeCursor(1, 1);
  console.writeText("a");
  console.setColours(12, 1);
  console.writeText("b");
  EXPECT_EQ(console.cell(1, 1), (Cell{'a', 14}));
  EXPECT_EQ(console.cell(1, 2), (Cell{'b', 12}));
  // Each cell keeps its own foreground, but the frame has one background for the whole screen: the
  // last one set.
  EXPECT_EQ(console.frame().background, 1);
}

TEST_F(ConsoleTest, RegionsAndClearing) {
  EXPECT_EQ(console.regionTop(), 1);
  EXPECT_EQ(console.regionBottom(), 24);
  console.setScrollRegion(4, 24);
  EXPECT_EQ(cursor(), std::make_pair(4, 1));
  markRows();
  // Repeated because markRows has opened the region to the whole screen.
  console.setScrollRegion(4, 24);
  console.placeCursor(10, 10);
  console.clearScrollRegion();
  EXPECT_EQ(mark(3), "03");
  EXPECT_EQ(mark(4), "  ");
  EXPECT_EQ(mark(25), "25");
  EXPECT_EQ(cursor(), std::make_pair(4, 1));
  console.placeCursor(20, 10);
  console.clearScreen();
  EXPECT_EQ(mark(3), "  ");
  EXPECT_EQ(mark(25), "  ");
  // clearScreen blanks the rows outside the region too, yet puts the cursor at the region's top
  // row, not at row 1.
  EXPECT_EQ(cursor(), std::make_pair(4, 1));
  console.resetScrollRegion();
  EXPECT_EQ(console.regionBottom(), 25);
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  console.placeCursor(12, 40);
  console.placeCursor(7);
  EXPECT_EQ(cursor(), std::make_pair(12, 7));
}

TEST_F(ConsoleTest, ClearingAgainAfterWritingScrollingAndRecolouring) {
  // Clearing a screen that is already clear is skipped: each way a row can change in
  // between must still be cleared.
  const std::string blank(80, ' ');
  console.setColours(14, 8);
  console.clearScreen();
  console.clearScreen();
  console.placeCursor(24, 1);
  console.writeLine("scrolled up");  // row 24 is the region's bottom: the rows move up
  EXPECT_EQ(console.rowText(23).substr(0, 11), "scrolled up");
  console.clearScreen();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(console.rowText(r), blank) << r;
  console.placeCursor(25, 80);
  // Row 25 lies below the region, so clearing the region must not make the console take the whole
  // screen for blank: the x has to survive that call and go with the next clearScreen.
  console.writeText("x");
  console.clearScrollRegion();  // rows 1 to 24 only
  EXPECT_EQ(console.rowText(25).substr(79), "x");
  console.clearScreen();
  EXPECT_EQ(console.rowText(25), blank);
  console.setColours(12, 8);
  console.clearScreen();  // the same blanks, another colour
  EXPECT_EQ(console.cell(10, 40).foreground, 12);
}

TEST_F(ConsoleTest, ArgumentsOutOfRangeAreIllegal) {
  const std::function<void(Console&)> calls[] = {
      [](Console& c) { c.setColours(16, 8); },
      [](Console& c) { c.setColours(-1, 8); },
      [](Console& c) { c.setColours(14, 64); },
      [](Console& c) { c.setColours(14, -1); },
      [](Console& c) { c.setScrollRegion(0, 5); },
      [](Console& c) { c.setScrollRegion(6, 5); },
      [](Console& c) { c.setScrollRegion(1, 26); },
      [](Console& c) { c.placeCursor(0, 1); },
      [](Console& c) { c.placeCursor(26, 1); },
      [](Console& c) { c.placeCursor(1, 0); },
      [](Console& c) { c.placeCursor(1, 81); },
      [](Console& c) { c.placeCursor(0); },
      [](Console& c) { c.placeCursor(81); },
      [](Console& c) {
        c.setScrollRegion(4, 20);
        c.placeCursor(3, 1);
      },
      [](Console& c) {
        c.setScrollRegion(4, 20);
        c.placeCursor(21, 1);
      },
  };
  for (const auto& call : calls) {
    // A new console for each call, since some of the calls set a region before the one that fails.
    Console c(terminal);
    c.setDisplayMode();
    EXPECT_EQ(testing::failureOf([&] { call(c); }), "Illegal function call");
  }
  console.setScrollRegion(4, 20);
  console.placeCursor(25, 80);  // row 25 is always allowed
  console.placeCursor(4, 1);
  console.placeCursor(20, 1);
}

TEST_F(ConsoleTest, WriteNumber) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{3, " 3 "},
               {-3, "-3 "},
               {0, " 0 "},
               {-0.0f, " 0 "},
               {0.5f, " .5 "},
               {20, " 20 "},
               {12345678, " 1.234568E+07 "},
               {-1e-8f, "-1E-08 "}};
  for (const auto& c : cases) {
    console.clearScreen();
    console.writeNumber(c.value);
    // The extra blank in the comparison shows that nothing more was written after the number's own
    // closing blank.
    EXPECT_EQ(console.rowText(1).substr(0, std::string(c.text).size() + 1),
              std::string(c.text) + " ");
    EXPECT_EQ(console.cursorColumn(), 1 + static_cast<int>(std::string(c.text).size()));
  }
  console.placeCursor(1, 77);
  console.writeNumber(123);  // " 123 " is five characters; four are left
  EXPECT_EQ(console.rowText(2).substr(0, 5), " 123 ");
}

TEST_F(ConsoleTest, KeysComeFromTheTerminal) {
  terminal.type("a");
  terminal.type(std::string{'\0', 'H'});
  EXPECT_EQ(console.pollKey(), "a");
  console.writeText("drawn");
  EXPECT_EQ(console.waitKey(), std::string({'\0', 'H'}));
  EXPECT_EQ(console.pollKey(), "");
  // Only waitKey hands over a frame; the pollKey calls before and after it draw nothing.
  ASSERT_EQ(terminal.frames().size(), 1u);
  EXPECT_EQ(terminal.frames()[0].cells[0][0].character, 'd');
  EXPECT_THROW(console.waitKey(), testing::NoKeysLeft);
}

TEST(Console, ACellOutsideTheScreenIsAProgrammingError) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.setDisplayMode();
  // One step beyond each of the four edges; the last valid corner, 25,80, is read at the end.
  for (const auto& [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    EXPECT_THROW(console.cell(row, column), std::out_of_range) << row << "," << column;
  }
  EXPECT_THROW(console.rowText(26), std::out_of_range);
  EXPECT_EQ(console.cell(25, 80).character, ' ');
}

}  // namespace
}  // namespace vrxu

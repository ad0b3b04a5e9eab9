#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "test_support/editor_screen.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::ScriptedTerminal;

// The menu's last line as the editor draws it: "Make Selection   " and the block, in
// light red (12), from column 30; a stored block glyph (a character) at column 60.
Frame menuPrompt() {
  ScriptedTerminal terminal;
  Console console(terminal);
  testing::startEditorScreen(console);
  console.placeCursor(22, 30);
  console.setColours(12, 8);
  console.writeText("Make Selection   ");
  console.writeBlock();
  console.writeLine("");
  console.setColours(14, 8);
  console.placeCursor(22, 60);
  console.writeGlyphs("\xDB\xC4");
  return console.frame();
}

TerminalTraits traitsOf(ColourMode colours, bool utf8, bool defaultColours = true,
                        bool backColourErase = true) {
  TerminalTraits traits;
  traits.colours = colours;
  traits.utf8 = utf8;
  traits.defaultColours = defaultColours;
  traits.backColourErase = backColourErase;
  return traits;
}

// What each kind of terminal gets for the prompt, its trailing blanks, the block and a
// block glyph that is a character: glyph, bold, reverse, colour pair.
TEST(Renderer, EachTerminalGetsWhatItCanShow) {
  const Frame frame = menuPrompt();
  TerminalTraits ansiInC = traitsOf(ColourMode::kEight, false);
  ansiInC.lineDrawing['q'] = true;  // its block is an 8-bit byte: not in the set
  TerminalTraits vt100InC = traitsOf(ColourMode::kNone, false);
  vt100InC.lineDrawing['0'] = vt100InC.lineDrawing['q'] = true;
  const struct {
    const char* what;
    TerminalTraits traits;
    DrawnCell word;    // column 30, "M"
    DrawnCell blank;   // column 46, the last blank before the block
    DrawnCell block;   // column 47
    DrawnCell stored;  // column 60, a block glyph in a text
    DrawnCell line;    // column 61, a horizontal line in a text
  } cases[] = {
      {"256 colours, UTF-8",
       traitsOf(ColourMode::k256, true),
       {U'M', false, false, false, 13},
       {U' ', false, false, false, 13},
       {U'\u2588', false, false, false, 13},
       {U'\u2588', false, false, false, 0},
       {U'\u2500', false, false, false, 0}},
      {"256 colours without bce: normal text in a pair of its own, the terminal's own in pair 0",
       traitsOf(ColourMode::k256, true, true, false),
       {U'M', false, false, false, 13},
       {U' ', false, false, false, 13},
       {U'\u2588', false, false, false, 13},
       {U'\u2588', false, false, false, 15},
       {U'\u2500', false, false, false, 15}},
      {"8 colours: the bright ones bold, normal text in a pair of its own",
       traitsOf(ColourMode::kEight, true),
       {U'M', false, true, false, 13},
       {U' ', false, true, false, 13},
       {U'\u2588', false, true, false, 13},
       {U'\u2588', false, true, false, 15},
       {U'\u2500', false, true, false, 15}},
      {"8 colours without the terminal's own colours: normal text in pair 0",
       traitsOf(ColourMode::kEight, true, false),
       {U'M', false, true, false, 13},
       {U' ', false, true, false, 13},
       {U'\u2588', false, true, false, 13},
       {U'\u2588', false, true, false, 0},
       {U'\u2500', false, true, false, 0}},
      {"NO_COLOR: the words in reverse video, the blanks after them plain, the block a "
       "reverse blank",
       traitsOf(ColourMode::kNone, true),
       {U'M', false, false, true, 0},
       {U' ', false, false, false, 0},
       {U' ', false, false, true, 0},
       {U'\u2588', false, false, false, 0},
       {U'\u2500', false, false, false, 0}},
      {"the C locale: line drawing where the terminal sends it as 7-bit bytes",
       vt100InC,
       {U'M', false, false, true, 0},
       {U' ', false, false, false, 0},
       {U' ', false, false, true, 0},
       {U'0', true, false, false, 0},
       {U'q', true, false, false, 0}},
      {"the C locale with no 7-bit block: a reverse blank for the block, # for the glyph",
       ansiInC,
       {U'M', false, true, false, 13},
       {U' ', false, true, false, 13},
       {U' ', false, true, true, 13},
       {U'#', false, true, false, 15},
       {U'q', true, true, false, 15}},
  };
  for (const auto& c : cases) {
    const DrawnRow row = renderRow(frame, 22, c.traits);
    EXPECT_EQ(row[29], c.word) << c.what;
    EXPECT_EQ(row[45], c.blank) << c.what;
    EXPECT_EQ(row[46], c.block) << c.what;
    EXPECT_EQ(row[59], c.stored) << c.what;
    EXPECT_EQ(row[60], c.line) << c.what;
  }
}

// The blank between the prompt's words stays in reverse video with them.
TEST(Renderer, OnlyTheBlanksThatEndAReverseRunStayPlain) {
  const DrawnRow row = renderRow(menuPrompt(), 22, traitsOf(ColourMode::kNone, true));
  std::string reverse;
  for (int c = 29; c < 48; ++c) reverse += row[static_cast<std::size_t>(c)].reverse ? 'R' : '.';
  EXPECT_EQ(reverse, "RRRRRRRRRRRRRR...R.");
}

// Where the cursor cannot hide, it stands on the block, wherever the same glyph stands
// in the data; with no block, at the model's cursor.
void askQuestionOnly(Console& console) {
  console.placeCursor(21, 25);
  console.writeText("Add More Puzzles?  y/n");
  console.markAnswer();
  console.writeLine("");
}

TEST(Renderer, TheCursorStandsOnTheBlockTheScreenDrew) {
  Frame frame = menuPrompt();
  EXPECT_EQ(visibleCursorOf(frame), (std::pair{22, 47}));
  ScriptedTerminal terminal;
  Console console(terminal);
  testing::startEditorScreen(console);
  console.placeCursor(5, 10);
  console.writeGlyphs("\xDB\xDB");  // a stored text of blocks, and no block
  EXPECT_EQ(visibleCursorOf(console.frame()), (std::pair{1, 1}));
  console.placeCursor(7, 35);
  console.writeBlock();
  console.placeCursor(7, 35);
  console.writeText(" ");  // the block written over: gone
  EXPECT_EQ(console.frame().blockRow, 0);
  // A question without a block: where its answer goes, right after it, until it is
  // blanked.
  askQuestionOnly(console);
  EXPECT_EQ(visibleCursorOf(console.frame()), (std::pair{21, 47}));
  console.placeCursor(21, 20);
  console.writeLine(std::string(58, ' '));
  EXPECT_EQ(console.frame().answerRow, 0);
}

TEST(Renderer, RowsNeeded) {
  Frame frame;
  EXPECT_EQ(rowsNeeded(frame), 24);
  frame.cells[24][0].character = 255;  // a blank glyph
  EXPECT_EQ(rowsNeeded(frame), 24);
  frame.cells[24][79].character = 'x';
  EXPECT_EQ(rowsNeeded(frame), 25);
}

}  // namespace
}  // namespace vrxu

/*
 * Runs the help viewer against a scripted terminal and a temporary help file, and checks what
 * stood on the screen at each wait for a key. Each test writes the file, queues the keys, calls
 * showHelp and then reads the recorded frames, one for each wait. The keys must be queued before
 * the call, since showHelp returns only after its last Enter. Rows and columns passed to textAt
 * count from 1, while the cells of a frame count from 0.
 */
#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fatal_error.h"
#include "console/keys.h"
#include "test_support/editor_screen.h"
#include "test_support/fatal.h"
#include "test_support/frame_text.h"
#include "test_support/scripted_terminal.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

using testing::ScriptedTerminal;

using testing::TempDir;
using testing::textAt;

const std::string kEnter(1, keys::kEnter);

// Gives each test a console already set up as the editor's screens have it, so that showHelp
// starts from the state its caller would leave.
class HelpViewer : public ::testing::Test {
 protected:
  HelpViewer() : console(terminal) { testing::startEditorScreen(console); }

  // The text of `frame` at a row from a column, `length` characters.
  static bool rowEmpty(const Frame& frame, int row) {
    return textAt(frame, row, 1, 80) == std::string(80, ' ');
  }
  // Holds for any page: the titles lie above the scroll region, and row 3 stays blank between them
  // and the text. Cell [0][24] is row 1, column 25, the first letter of the title.
  void expectTitles(const Frame& frame) {
    EXPECT_EQ(textAt(frame, 1, 25, 25), "VERBISCAPE  WORD  PUZZLES");
    EXPECT_EQ(textAt(frame, 2, 27, 27), "MODIFY  USER  PUZZLES  HELP");
    EXPECT_EQ(frame.cells[0][24].foreground, 12);
    EXPECT_EQ(frame.cells[1][26].foreground, 12);
    EXPECT_TRUE(rowEmpty(frame, 3));
  }

  TempDir dir;
  SystemFileSystem fs;
  // Must stay declared before the console, which is constructed from it: members are initialised
  // in the order of their declaration.
  ScriptedTerminal terminal;
  Console console;
};

TEST_F(HelpViewer, AnEmptyFileShowsTheClosingPromptOnlyAfterEnter) {
  dir.write("VRXHU.DAT", "");
  // A note typed as its glyph is no Enter, nor is a paste.
  for (const std::string& key :
       {std::string(1, keys::kEscape), std::string(" "), keys::extended(keys::scan::kUp),
        keys::glyphCharacter(13), keys::paste("\x0d")}) {
    terminal.pressWhenWaiting(key);
  }
  terminal.pressWhenWaiting(kEnter);
  showHelp(console, fs);
  // Five ignored keys and the Enter make six waits; fewer would mean that one of the five had been
  // taken as Enter.
  ASSERT_EQ(terminal.waits(), 6);
  const Frame& frame = terminal.frames().back();
  expectTitles(frame);
  EXPECT_EQ(textAt(frame, 4, 25, 28), "End of Help,     Press Enter");
  EXPECT_EQ(frame.cells[3][24].foreground, 10);
  EXPECT_EQ(frame.background, 8);
  // Back to the menu's state.
  EXPECT_EQ(console.regionTop(), 1);
  EXPECT_EQ(console.regionBottom(), 25);
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.frame().background, 8);
  for (int r = 1; r <= 25; ++r) EXPECT_TRUE(rowEmpty(console.frame(), r));
  EXPECT_EQ(console.cursorRow(), 1);
}

TEST_F(HelpViewer, PagesEndAtTheNumberOne) {
  // Only a number equal to 1 breaks the page: 0, 2, -1 and 1.5 all give lines. The first page thus
  // has two lines and its prompt on row 6; the second has "Third" and an empty line, which still
  // takes row 5, so its prompt is on row 6 too.
  dir.write("VRXHU.DAT",
            "0,\"First line\"\r\n2,\"Second, with a comma\"\r\n1,\"never shown\"\r\n"
            "-1,Third\r\n1.5,\"\"\r\n1,x\r\n");
  // Two page breaks and the closing prompt take one Enter each.
  for (int i = 0; i < 3; ++i) terminal.pressWhenWaiting(kEnter);
  showHelp(console, fs);
  ASSERT_EQ(terminal.waits(), 3);
  const Frame& first = terminal.frames()[0];
  expectTitles(first);
  EXPECT_EQ(textAt(first, 4, 1, 16), "    First line  ");
  EXPECT_EQ(textAt(first, 5, 5, 20), "Second, with a comma");
  EXPECT_EQ(textAt(first, 6, 30, 17), "Enter to Continue");
  EXPECT_EQ(first.cells[5][29].foreground, 10);
  EXPECT_EQ(first.cells[3][4].foreground, 14);
  const Frame& second = terminal.frames()[1];
  EXPECT_EQ(textAt(second, 4, 5, 5), "Third");
  EXPECT_TRUE(rowEmpty(second, 5));  // the empty text of the 1.5 record
  EXPECT_EQ(textAt(second, 6, 30, 17), "Enter to Continue");
  const Frame& last = terminal.frames()[2];
  EXPECT_EQ(textAt(last, 4, 25, 28), "End of Help,     Press Enter");  // after a last page break
  for (const Frame& f : terminal.frames()) {
    // The text of a record that ends a page is read but dropped, so no frame may hold it.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(textAt(f, r, 1, 80).find("never"), std::string::npos);
  }
}

TEST_F(HelpViewer, APageBreakFirstShowsOnlyThePrompt) {
  dir.write("VRXHU.DAT", "1,\"\"\r\n1,\"\"\r\n");
  for (int i = 0; i < 3; ++i) terminal.pressWhenWaiting(kEnter);
  showHelp(console, fs);
  ASSERT_EQ(terminal.waits(), 3);
  // The second break finds the page just cleared, so its prompt stands on row 4 again, not below
  // the first.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(textAt(terminal.frames()[i], 4, 30, 17), "Enter to Continue");
    EXPECT_TRUE(rowEmpty(terminal.frames()[i], 5));
  }
}

TEST_F(HelpViewer, ALongTextStartsOnTheNextRow) {
  const std::string longText(77, 'w');
  // From column 5 a row has room for 76 characters (5 + 76 - 1 = 80). The first text just fits;
  // the second, with 77, leaves row 5 blank and moves to row 6.
  dir.write("VRXHU.DAT", "0,\"" + std::string(76, 'v') + "\"\r\n0,\"" + longText + "\"\r\n");
  terminal.pressWhenWaiting(kEnter);
  showHelp(console, fs);
  const Frame& frame = terminal.frames()[0];
  EXPECT_EQ(textAt(frame, 4, 5, 76), std::string(76, 'v'));  // fills the row to column 80
  EXPECT_TRUE(rowEmpty(frame, 5));
  EXPECT_EQ(textAt(frame, 6, 1, 78), longText + " ");  // too long for column 5: on a row of its own
  EXPECT_EQ(textAt(frame, 7, 25, 12), "End of Help,");
}

TEST_F(HelpViewer, AFullPageScrollsUnderTheTitles) {
  std::string file;
  // The region has 21 rows, 4 to 24. The line ends after texts 21 and 22 each scroll it by one
  // row, so texts 1 and 2 are gone, text 3 is on row 4 and the prompt has row 24.
  for (int i = 1; i <= 22; ++i) file += "0,\"text " + std::to_string(i) + "\"\r\n";
  dir.write("VRXHU.DAT", file + "1,\"\"\r\n");
  terminal.pressWhenWaiting(kEnter);
  terminal.pressWhenWaiting(kEnter);
  showHelp(console, fs);
  const Frame& frame = terminal.frames()[0];
  expectTitles(frame);
  EXPECT_EQ(textAt(frame, 4, 5, 7), "text 3 ");
  EXPECT_EQ(textAt(frame, 23, 5, 7), "text 22");
  EXPECT_EQ(textAt(frame, 24, 30, 17), "Enter to Continue");
  EXPECT_TRUE(rowEmpty(frame, 25));
}

TEST_F(HelpViewer, EntersTypedAheadTurnThePages) {
  dir.write("VRXHU.DAT", "0,a\r\n1,\"\"\r\n0,b\r\n1,\"\"\r\n");
  // One Enter for each of the two breaks and one for the closing prompt: none left over shows that
  // keys typed ahead are neither discarded nor needed twice.
  terminal.typeText("\r\r\r");
  showHelp(console, fs);
  EXPECT_EQ(terminal.keysLeft(), 0u);
}

TEST_F(HelpViewer, Failures) {
  const struct {
    const char* file;  // nullptr: no help file
    const char* message;
  } cases[] = {
      {nullptr, "File not found"},
      {"0,\"a\"\r\n\r\n", "Input past end of file"},  // an empty line after the last record
      {"0,\"a\"\r\n5", "Input past end of file"},     // a number without its text
  };
  for (const auto& c : cases) {
    TempDir folder;
    if (c.file != nullptr) folder.write("VRXHU.DAT", c.file);
    Console fresh(terminal);  // the program ends after a failure: each case starts afresh
    fresh.setDisplayMode();
    // The last two cases fail only after a good first record, so the error comes out of the
    // reading loop and not from opening the file.
    EXPECT_EQ(testing::failureOf([&] { showHelp(fresh, fs); }), c.message);
    expectTitles(fresh.frame());  // they stay on the screen for the report
  }
}

}  // namespace
}  // namespace vrxu

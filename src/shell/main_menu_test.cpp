/*
 * Plays scripted keys into the menu and checks the screens shown, the files left behind and the
 * path returned. Keys given with pressWhenWaiting arrive at a wait, while typeText puts them there
 * beforehand, where the menu's polls can take them. The tests read frame n as the screen at wait n
 * + 1.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Seven values on seven lines. Saving writes them on one line, so the file's text shows whether a
// save has happened.
const std::string kUsed = "1\r\n7\r\n\"NAME\"\r\n20\r\n0\r\n0\r\n0\r\n";  // spread over lines
const std::string kZazade = "\"A\",\"B\",\"C\",\"CLUE\",\"RESP\",1,\"\"\r\n";

// Gives each test its own folder with both data files and an executable game program. The state is
// loaded in the constructor body because USED.DAT must exist first; the session holds a reference
// to it and so sees the loaded values.
class MainMenu : public ::testing::Test {
 protected:
  MainMenu() : console(terminal), session{console, state, fs} {
    dir.write("USED.DAT", kUsed);
    dir.write("ZAZADE.DAT", kZazade);
    dir.write("VRX.EXE", "#!/bin/sh\n");
    ::chmod("VRX.EXE", 0755);
    state = loadGameState(fs);
    testing::startEditorScreen(console);
  }

  // The order of these members matters: the console is built on the terminal, and the session on
  // the console, the state and the file system.
  TempDir dir;
  SystemFileSystem fs;
  ScriptedTerminal terminal;
  Console console;
  GameState state;
  Session session;
};

// Compares all 25 rows in full, so stray text outside the listed lines fails too.
TEST_F(MainMenu, DrawnExactly) {
  terminal.pressWhenWaiting("x");
  runMainMenu(session);
  ASSERT_EQ(terminal.frames().size(), 1u);
  const Frame& frame = terminal.frames()[0];
  const struct {
    int row;
    int column;
    std::string text;
    int colour;
  } lines[] = {
      {2, 33, "VERBISCAPE", 14},
      {4, 30, "Modify  User  Puzzles", 14},
      {7, 25, "A. . . . . . Add a New Puzzle", 14},
      {10, 25, "B. . . . . . Change a Puzzle", 14},
      {13, 25, "C. . . . . . Clear ALL Puzzles", 14},
      {16, 25, "H. . . . . . Help", 14},
      {19, 25, "X. . . . . . Exit to Main Menu", 14},
      {22, 30, "Make Selection   \xDB", 12},
  };
  std::string expected[25];
  for (auto& row : expected) row = std::string(80, ' ');
  // Rows and columns count from 1, the arrays from 0: the prompt at 22, 30 starts at cell
  // [21][29]. Its 17 characters before the block put the block at column 30 + 17 = 47.
  for (const auto& line : lines) {
    expected[line.row - 1].replace(static_cast<std::size_t>(line.column - 1), line.text.size(),
                                   line.text);
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      EXPECT_EQ(frame.cells[line.row - 1][line.column - 1 + i].foreground, line.colour)
          << line.text;
    }
  }
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(textAt(frame, r, 1, 80), expected[r - 1]) << "row " << r;
  EXPECT_EQ(frame.cells[21][46].character, 219);  // the block at column 47
  EXPECT_EQ(frame.background, 8);
}

// F1 is no choice, so it costs one more pass of the loop and the X is taken at the second wait.
TEST_F(MainMenu, WaitsWithTheCursorBelowThePrompt) {
  terminal.pressWhenWaiting(keys::extended(keys::scan::kF1));
  terminal.pressWhenWaiting("X");
  runMainMenu(session);
  EXPECT_EQ(terminal.waits(), 2);
  for (const Frame& frame : terminal.frames()) {
    EXPECT_EQ(frame.cursorRow, 23);  // the line break after the block
    EXPECT_EQ(frame.cursorColumn, 1);
  }
  // The F1 redrew the menu from a cleared screen, in 14 on 8 again for the items.
  EXPECT_EQ(textAt(terminal.frames()[1], 2, 33, 10), "VERBISCAPE");
  EXPECT_EQ(terminal.frames()[1].cells[6][24].foreground, 14);
  // A higher count of clears shows that the second menu was not merely written over the first.
  EXPECT_GT(terminal.frames()[1].clears, terminal.frames()[0].clears);
}

TEST_F(MainMenu, LeavingRewritesTheGameStateAsOneLine) {
  for (const char* key : {"x", "X"}) {
    // The first pass leaves the one-line form behind; without this reset the second pass would
    // succeed even if nothing were saved.
    dir.write("USED.DAT", kUsed);
    terminal.pressWhenWaiting(key);
    EXPECT_EQ(runMainMenu(session), "./VRX.EXE");
    EXPECT_EQ(dir.read("USED.DAT"), "1,7,\"NAME\",20,0,0,0\r\n");
    EXPECT_EQ(dir.read("ZAZADE.DAT"), kZazade);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(console.rowText(r), std::string(80, ' '));
    // Yellow is set as soon as the key is read, so the prompt's light red does not outlast the
    // menu.
    EXPECT_EQ(console.foreground(), 14);
  }
}

// The five polls use up the x keys and the wait gets the h. An unchanged USED.DAT shows that the
// exit sequence never ran.
TEST_F(MainMenu, FiveKeysTypedAheadAreThrownAwayAndTheSixthIsTaken) {
  // Were an x taken, the menu would end; the h starts the help, whose file is missing.
  terminal.typeText("xxxxxh");
  EXPECT_THROW(runMainMenu(session), FatalError);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_EQ(dir.read("USED.DAT"), kUsed);
}

// Compares the number of waits with the number of keys, so a key that opened a choice with a wait
// of its own would be noticed.
TEST_F(MainMenu, EveryOtherKeyOnlyRedrawsTheMenu) {
  // Glyphs of control codes typed, and pastes, are no choices either.
  std::vector<std::string> others = {"\r",
                                     "\x1b",
                                     "0",
                                     "9",
                                     " ",
                                     "q",
                                     "Z",
                                     "\t",
                                     "\b",
                                     "\x03",
                                     keys::glyphCharacter(13),
                                     keys::paste("a"),
                                     keys::paste("x")};
  for (int scan :
       {15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  30,  31,  32,  33,  34, 35,
        36,  37,  38,  44,  45,  46,  47,  48,  49,  50,  59,  60,  61,  62,  63,  64, 65,
        66,  67,  68,  71,  72,  73,  75,  77,  79,  80,  81,  82,  83,  84,  93,  94, 103,
        104, 113, 115, 116, 117, 118, 119, 120, 129, 130, 131, 132, 133, 134, 135, 140}) {
    others.push_back(keys::extended(static_cast<std::uint8_t>(scan)));
  }
  for (const std::string& key : others) terminal.pressWhenWaiting(key);
  terminal.pressWhenWaiting("x");
  dir.write("USED.DAT", kUsed);
  runMainMenu(session);
  // One wait for each key and one for the closing x: 13 listed above, 67 scan codes and the x make
  // 81.
  ASSERT_EQ(terminal.waits(), static_cast<int>(others.size()) + 1);
  for (const Frame& frame : terminal.frames()) {
    EXPECT_EQ(textAt(frame, 22, 30, 18), "Make Selection   \xDB");
    EXPECT_EQ(textAt(frame, 7, 25, 29), "A. . . . . . Add a New Puzzle");
  }
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kZazade);
}

// No x is scripted, so the third wait finds no key and its exception is what ends the loop.
// Nothing has been saved by then, which the untouched files confirm.
TEST_F(MainMenu, OtherKeysLeaveTheFilesAlone) {
  terminal.pressWhenWaiting("\x1b");
  terminal.pressWhenWaiting(keys::extended(keys::scan::kUp));
  EXPECT_THROW(runMainMenu(session), testing::NoKeysLeft);
  EXPECT_EQ(dir.read("USED.DAT"), kUsed);
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kZazade);
}

TEST_F(MainMenu, HelpReturnsToTheMenu) {
  dir.write("VRXHU.DAT", "0,\"Help text\"\r\n");
  terminal.pressWhenWaiting("h");
  terminal.pressWhenWaiting("\r");
  terminal.pressWhenWaiting("x");
  runMainMenu(session);
  // The menu takes the h, the help takes the Enter and the menu takes the x.
  ASSERT_EQ(terminal.waits(), 3);
  EXPECT_EQ(textAt(terminal.frames()[1], 4, 5, 9), "Help text");
  EXPECT_EQ(textAt(terminal.frames()[2], 2, 33, 10), "VERBISCAPE");
  // The menu sets no colours between the help's return and the next drawing, so this checks the
  // colours that the help leaves behind.
  EXPECT_EQ(terminal.frames()[2].cells[6][24].foreground, 14);
}

TEST_F(MainMenu, TheMainGameProgram) {
  // What the folder holds besides the data files: a name, and what it is.
  enum Kind { kProgram, kPlainFile, kDanglingLink, kFolder };
  // VRX.EXE wins over VRX, but a folder of that name is passed over. A plain file without execute
  // permission gives an access error, while a link to nothing counts as no file.
  const struct {
    std::vector<std::pair<const char*, Kind>> present;
    const char* started;  // nullptr: a report with `message`
    const char* message;
  } cases[] = {
      {{{"VRX.EXE", kProgram}, {"VRX", kProgram}}, "./VRX.EXE", nullptr},
      {{{"VRX", kProgram}}, "./VRX", nullptr},
      {{{"vrx.exe", kProgram}}, "./vrx.exe", nullptr},
      {{{"VRX.EXE", kFolder}, {"VRX", kProgram}}, "./VRX", nullptr},
      {{}, nullptr, "File not found"},
      {{{"VRX.EXE", kPlainFile}}, nullptr, "Path/File access error"},  // not executable
      {{{"VRX.EXE", kDanglingLink}}, nullptr, "File not found"},
  };
  // Each case starts without the fixture's VRX.EXE and builds its own folder contents.
  for (const auto& c : cases) {
    ::unlink("VRX.EXE");
    for (const auto& [name, kind] : c.present) {
      if (kind == kProgram || kind == kPlainFile) dir.write(name, "#!/bin/sh\n");
      if (kind == kProgram) ::chmod(name, 0755);
      if (kind == kDanglingLink) {
        // NOWHERE.EXE is never created, so the link leads nowhere.
        ASSERT_EQ(::symlink("NOWHERE.EXE", name), 0);
      }
      if (kind == kFolder) {
        ASSERT_EQ(::mkdir(name, 0755), 0);
      }
    }
    dir.write("USED.DAT", kUsed);
    terminal.pressWhenWaiting("x");
    if (c.started != nullptr) {
      EXPECT_EQ(runMainMenu(session), c.started);
    } else {
      EXPECT_EQ(testing::failureOf([&] { runMainMenu(session); }), c.message);
      EXPECT_EQ(dir.read("USED.DAT"), "1,7,\"NAME\",20,0,0,0\r\n");  // saved first
    }
    // Removes what the case made, or the next one would find it; a folder needs rmdir, as unlink
    // does not remove directories.
    for (const auto& [name, kind] : c.present) {
      if (kind == kFolder) {
        ::rmdir(name);
      } else {
        ::unlink(name);
      }
    }
  }
}

}  // namespace
}  // namespace vrxu

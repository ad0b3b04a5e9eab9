#include "maintenance/clear_all.h"

#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "console/keys.h"
#include "test_support/editor_screen.h"
#include "test_support/failing_file_system.h"
#include "test_support/fatal.h"
#include "test_support/frame_text.h"
#include "test_support/game_folder.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::FailingFileSystem;
using testing::failureOf;
using testing::GameFolder;
using testing::ScriptedTerminal;
using testing::textAt;
using Lines = std::vector<std::string>;

const std::string kFilled = GameFolder::record("  STAND  ", "", "", "CLUE", "RESP", "1");

class ClearAll : public ::testing::Test {
 protected:
  ClearAll() : console(terminal) {
    testing::startEditorScreen(console);
    state.userPuzzlePosition = 5;
    state.slotCount = 2;
    folder.writePuzzles({kFilled, kFilled});
  }
  Lines blanks(int count) {
    Lines lines;
    for (int n = 1; n <= count; ++n) lines.push_back(GameFolder::blankRecord(n));
    return lines;
  }
  GameFolder folder;
  FailingFileSystem fs;
  ScriptedTerminal terminal;
  Console console;
  GameState state;
};

TEST_F(ClearAll, TheQuestionAndItsAnswers) {
  const struct {
    const char* answer;
    bool erases;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}};
  for (const auto& c : cases) {
    folder.writePuzzles({kFilled, kFilled});
    state.userPuzzlePosition = 5;
    ScriptedTerminal keys;
    keys.pressWhenWaiting("\r");
    keys.pressWhenWaiting("\x1b");
    keys.pressWhenWaiting(keys::extended(keys::scan::kUp));
    keys.pressWhenWaiting("x");
    keys.pressWhenWaiting(c.answer);
    Console screen(keys);
    screen.setDisplayMode();
    screen.setColours(14, 8);
    state.slotCount = 3;
    confirmClearAll(screen, state, fs);
    EXPECT_EQ(keys.waits(), 5) << c.answer;
    // Every ignored key left the question as it was.
    for (const Frame& frame : keys.frames()) {
      EXPECT_EQ(textAt(frame, 3, 25, 25), "U S E R    P U Z Z L E S ");
      EXPECT_EQ(textAt(frame, 10, 25, 28), "Erase all user puzzles?  y/n");
      EXPECT_EQ(frame.cells[9][24].foreground, 14);
      EXPECT_EQ(frame.cells[2][24].foreground, 14);
      EXPECT_EQ(frame.cursorRow, 11);  // below the question
      EXPECT_EQ(frame.cursorColumn, 1);
      for (int row : {1, 2, 4, 9, 11, 25})
        EXPECT_EQ(textAt(frame, row, 1, 80), std::string(80, ' '));
    }
    if (c.erases) {
      EXPECT_EQ(folder.puzzleLines(), blanks(3)) << c.answer;
      EXPECT_EQ(state.userPuzzlePosition, 0.0f);
    } else {
      EXPECT_EQ(folder.puzzleLines(), (Lines{kFilled, kFilled})) << c.answer;
      EXPECT_EQ(state.userPuzzlePosition, 5.0f);
    }
  }
}

TEST_F(ClearAll, AYTypedAheadErasesAtOnce) {
  terminal.type("y");
  confirmClearAll(console, state, fs);
  EXPECT_EQ(terminal.waits(), 1);
  EXPECT_EQ(folder.puzzleLines(), blanks(2));
}

TEST_F(ClearAll, ExactlySlotCountBlankRecordsWhateverTheFileHeld) {
  const struct {
    const char* what;
    Lines file;  // empty with `missing`: no file at all
    bool missing;
    int slots;
  } cases[] = {
      {"longer", {kFilled, kFilled, kFilled, kFilled}, false, 2},
      {"shorter", {kFilled}, false, 4},
      {"missing", {}, true, 3},
      {"no slots", {kFilled}, false, 0},
  };
  for (const auto& c : cases) {
    if (c.missing) {
      ::unlink("ZAZADE.DAT");
    } else {
      folder.writePuzzles(c.file);
    }
    state.userPuzzlePosition = 5;
    state.slotCount = static_cast<float>(c.slots);
    clearAllPuzzles(state, fs);
    EXPECT_EQ(folder.puzzleLines(), blanks(c.slots)) << c.what;
    EXPECT_EQ(state.userPuzzlePosition, 0.0f) << c.what;
  }
  EXPECT_EQ(folder.read("ZAZADE.DAT"), "");  // no slots: no bytes at all
  state.slotCount = 2;
  clearAllPuzzles(state, fs);
  EXPECT_EQ(folder.read("ZAZADE.DAT"),
            "\"\",\"\",\"\",\"\",\"\",1,\"\"\r\n\"\",\"\",\"\",\"\",\"\",2,\"\"\r\n");
}

// USED.DAT is written first, with the position 0, then ZAZADE.DAT: the position never
// points into erased puzzles, and a failure of either write leaves the puzzles whole.
TEST_F(ClearAll, TheGameStateIsWrittenFirst) {
  folder.writeGameState(2000, 5);
  const std::string oldPuzzles = folder.read("ZAZADE.DAT");
  const std::string oldState = folder.read("USED.DAT");
  const struct {
    FailingFileSystem::Op op;
    int error;
    int nth;  // 1: the write of USED.DAT, 2: the write of ZAZADE.DAT
    const char* message;
  } cases[] = {
      {FailingFileSystem::Op::kWrite, ENOSPC, 1, "Disk full"},
      {FailingFileSystem::Op::kMkostemp, EROFS, 1, "Permission denied"},
      {FailingFileSystem::Op::kRename, EIO, 1, "Device I/O error"},
      {FailingFileSystem::Op::kWrite, ENOSPC, 2, "Disk full"},
      {FailingFileSystem::Op::kMkostemp, EROFS, 2, "Permission denied"},
      {FailingFileSystem::Op::kRename, EIO, 2, "Device I/O error"},
  };
  for (const auto& c : cases) {
    folder.write("USED.DAT", oldState);
    GameState read = loadGameState(fs);
    FailingFileSystem failing;
    failing.failCall(c.op, c.error, c.nth);
    EXPECT_EQ(failureOf([&] { clearAllPuzzles(read, failing); }), c.message);
    EXPECT_EQ(folder.read("ZAZADE.DAT"), oldPuzzles);
    EXPECT_EQ(folder.fileCount(), 2);
    if (c.nth == 1) {
      EXPECT_EQ(folder.read("USED.DAT"), oldState);
      EXPECT_EQ(read.userPuzzlePosition, 5.0f) << "value 2 would reach USED.DAT";
    } else {
      EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(2000, 0) + "\r\n");
      EXPECT_EQ(read.userPuzzlePosition, 0.0f);
    }
  }
}

}  // namespace
}  // namespace vrxu

/*
 * Runs the clear-all against real files in a game folder and checks the puzzle file, the game
 * state file, the backup and the position in memory. The dialogue tests feed scripted keys through
 * a terminal and inspect the frames it recorded. The others call clearAllPuzzles directly, one of
 * them with a file system that fails at a chosen call, moved on by one each round until a run gets
 * through. Cases in a loop share one folder, so they set up again whatever an earlier round may
 * have changed.
 */
#include "maintenance/clear_all.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The word STAND in it serves as a mark: the failure test searches the puzzle file for it to tell
// whether old puzzles are still there.
const std::string kFilled = GameFolder::record("  STAND  ", "", "", "CLUE", "RESP", "1");

// Starts each test with two filled slots, a slot count of 2 and the position 5, so that both an
// erased file and a position of 0 are visible changes. The console is declared after the terminal
// because it is built on it.
class ClearAll : public ::testing::Test {
 protected:
  ClearAll() : console(terminal) {
    testing::startEditorScreen(console);
    state.userPuzzlePosition = 5;
    state.slotCount = SlotCount::of(2);
    folder.writePuzzles({kFilled, kFilled});
  }
  Lines blanks(int count) {
    Lines lines;
    // Blank records carry their slot number, counted from 1, so a wrong order would show as well
    // as a wrong count.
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
    // The rounds answered with y erase the file and set the position to 0, so both are put back
    // before each answer.
    folder.writePuzzles({kFilled, kFilled});
    state.userPuzzlePosition = 5;
    // A new terminal for each answer starts the count of waits and the recorded frames afresh.
    ScriptedTerminal keys;
    keys.pressWhenWaiting("\r");
    keys.pressWhenWaiting("\x1b");
    keys.pressWhenWaiting(keys::extended(keys::scan::kUp));
    keys.pressWhenWaiting("x");
    keys.pressWhenWaiting(keys::paste("yes"));  // a paste answers nothing
    keys.pressWhenWaiting(c.answer);
    Console screen(keys);
    screen.setDisplayMode();
    screen.setColours(14, 8);
    // Three slots over a file of two records: after a y there must be three blank records, which
    // shows that the slot count decides and not the file's length.
    state.slotCount = SlotCount::of(3);
    confirmClearAll(screen, state, fs);
    // Five ignored inputs and the answer make six waits; fewer would mean that one of the five had
    // ended the question.
    EXPECT_EQ(keys.waits(), 6) << c.answer;
    // Every ignored key left the question as it was.
    for (const Frame& frame : keys.frames()) {
      // The title has 24 characters; the 25th column compared shows that nothing follows it.
      EXPECT_EQ(textAt(frame, 3, 25, 25), "U S E R    P U Z Z L E S ");
      EXPECT_EQ(textAt(frame, 10, 25, 28), "Erase all user puzzles?  y/n");
      // The cells count from 0 where textAt counts from 1, so [9][24] is row 10, column 25, the
      // start of the question.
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

// The key is there before the question is drawn, and a single wait is enough: typed-ahead input is
// not thrown away.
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
    // The cases follow each other in one folder, so the missing file has to be removed; the case
    // before it left one with four blank records.
    if (c.missing) {
      ::unlink("ZAZADE.DAT");
    } else {
      folder.writePuzzles(c.file);
    }
    // The case before left the position at 0, which would let a clear that never touched it pass.
    state.userPuzzlePosition = 5;
    state.slotCount = SlotCount::of(static_cast<float>(c.slots));
    clearAllPuzzles(state, fs);
    EXPECT_EQ(folder.puzzleLines(), blanks(c.slots)) << c.what;
    EXPECT_EQ(state.userPuzzlePosition, 0.0f) << c.what;
  }
  EXPECT_EQ(folder.read("ZAZADE.DAT"), "");  // no slots: no bytes at all
  // Starting from the empty file the last case left, this compares exact bytes: the empty quoted
  // fields, the number in its place and CR LF after each record, which a comparison by lines does
  // not show.
  state.slotCount = SlotCount::of(2);
  clearAllPuzzles(state, fs);
  EXPECT_EQ(folder.read("ZAZADE.DAT"),
            "\"\",\"\",\"\",\"\",\"\",1,\"\"\r\n\"\",\"\",\"\",\"\",\"\",2,\"\"\r\n");
}

// A failure at any call of a clear-all changes neither file, but one between the two
// renames (USED.DAT first, with the position 0, then ZAZADE.DAT): that leaves the
// position 0 over the puzzles as they were, never the old position over erased puzzles.
// No temporary file is left, and the position in memory is what USED.DAT holds.
TEST_F(ClearAll, AFailureAtAnyCallChangesNeitherFileButBetweenTheRenames) {
  // The game state says 2000 slots while the puzzle file still holds the two filled records, so a
  // clear has much more to write than it replaces.
  folder.writeGameState(2000, 5);
  const std::string oldPuzzles = folder.read("ZAZADE.DAT");
  const std::string oldState = folder.read("USED.DAT");
  const std::string newState = GameFolder::gameStateLine(2000, 0) + "\r\n";
  int between = 0;
  int failures = 0;
  // The loop has no limit of its own. It ends once nth is greater than the number of calls a clear
  // makes, as then nothing fails and the complete result is checked.
  for (int nth = 1;; ++nth) {
    // Each round starts from the same two files and no backup, so its outcome depends on nth
    // alone.
    folder.write("USED.DAT", oldState);
    folder.write("ZAZADE.DAT", oldPuzzles);
    ::unlink("ZAZADE.BAK");
    // The state is loaded through the ordinary file system, so the calls counted in `failing` are
    // those of the clear alone.
    GameState read = loadGameState(fs);
    FailingFileSystem failing;
    failing.failAnyCall(EIO, nth);
    const std::string message = failureOf([&] { clearAllPuzzles(read, failing); });
    if (!failing.failedAnyCall()) {  // every call made, and none failed
      EXPECT_EQ(message, "");
      EXPECT_EQ(folder.read("USED.DAT"), newState);
      EXPECT_EQ(folder.puzzleLines(), blanks(2000));
      break;
    }
    const std::string stateAfter = folder.read("USED.DAT");
    const std::string puzzles = folder.read("ZAZADE.DAT");
    // A half-written file would match neither text. The test stops here, as the comparisons below
    // rest on each file being either old or new.
    ASSERT_TRUE(stateAfter == oldState || stateAfter == newState) << nth;
    ASSERT_TRUE(puzzles == oldPuzzles || puzzles.find("STAND") == std::string::npos) << nth;
    const bool stateNew = stateAfter == newState;
    const bool puzzlesNew = puzzles != oldPuzzles;
    EXPECT_FALSE(puzzlesNew && !stateNew) << "erased puzzles under the old position: " << nth;
    // This is the one mixed state allowed. The last successful rename must then be that of
    // USED.DAT, which shows that the failure came after it and before the puzzles were replaced.
    if (stateNew && !puzzlesNew) {
      ++between;
      EXPECT_EQ(failing.renamedTo().back(), "USED.DAT") << nth;  // failed after that rename
    }
    // Memory has to follow the disk even when the clear throws: once USED.DAT is replaced the
    // position is 0, otherwise it is still 5.
    EXPECT_EQ(read.userPuzzlePosition, stateNew ? 0.0f : 5.0f) << nth;
    // A failed call need not end in a message: clearAllPuzzles catches a fatal error while reading
    // the old puzzles and goes on without the comparison.
    if (!message.empty()) ++failures;
    std::vector<std::string> names;
    SystemFileSystem().listFolder(".", names);
    for (const std::string& name : names) {
      // A name that starts with a dot counts as a temporary file left in the folder.
      EXPECT_NE(name[0], '.') << "left behind: " << name << " at call " << nth;
    }
  }
  // These counts keep the test from passing with nothing tested: failures must have been reported,
  // and at least one must have fallen between the two renames.
  EXPECT_GT(failures, 10);
  EXPECT_GT(between, 0);  // the folder flushed after the first rename, or the second rename
}

// Both obstacles concern the puzzle file or its backup, yet USED.DAT is the first to be replaced.
// They must therefore be found before any rename, or the position would be lost although the
// puzzles could not be erased.
TEST_F(ClearAll, PuzzlesThatCannotBeErasedLeaveTheGameStateAsItWas) {
  folder.writeGameState(2, 5);
  const std::string oldState = folder.read("USED.DAT");
  const std::string oldPuzzles = folder.read("ZAZADE.DAT");
  const struct {
    const char* what;
    void (*prepare)();
    const char* file;
    const char* detail;
  } cases[] = {
      {"a read-only puzzle file", [] { ::chmod("ZAZADE.DAT", 0444); }, "ZAZADE.DAT",
       "its mode r--r--r-- forbids writing"},
      {"a folder where the backup is due", [] { ::mkdir("ZAZADE.BAK", 0755); }, "ZAZADE.BAK",
       "it is a folder"},
  };
  // Each round removes its obstacle at the end, so the second case meets a writable puzzle file
  // and fails on the backup alone.
  for (const auto& c : cases) {
    c.prepare();
    GameState read = loadGameState(fs);
    const auto error = testing::fatalErrorOf([&] { clearAllPuzzles(read, fs); });
    // The error is dereferenced below, so the test must stop here if none was thrown.
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->message(), "Path/File access error") << c.what;
    // The file named is the one that stands in the way, so the two cases expect different names.
    EXPECT_EQ(error->fileName(), c.file) << c.what;
    EXPECT_EQ(error->detail(), c.detail) << c.what;
    EXPECT_EQ(folder.read("USED.DAT"), oldState) << c.what;
    EXPECT_EQ(read.userPuzzlePosition, 5.0f) << c.what;
    EXPECT_EQ(folder.read("ZAZADE.DAT"), oldPuzzles) << c.what;
    ::chmod("ZAZADE.DAT", 0644);
    ::rmdir("ZAZADE.BAK");
  }
}

// Erasing puzzles that are erased already replaces nothing: the undo of the first
// clear-all survives the second.
TEST_F(ClearAll, ASecondClearKeepsTheUndoOfTheFirst) {
  folder.writeGameState(2, 5);
  clearAllPuzzles(state, fs);
  EXPECT_EQ(folder.puzzleLines(), blanks(2));
  EXPECT_EQ(folder.puzzleLines(), blanks(2));
  // The backup is taken after the first clear and compared again after the second. A second
  // replacement would have put the blank records there, and the two filled puzzles would be gone
  // for good.
  const std::string undo = folder.read("ZAZADE.BAK");
  EXPECT_EQ(undo, kFilled + "\r\n" + kFilled + "\r\n");
  // The file now equals the blank records about to be written, so prepare reports nothing to
  // replace and the rename that would renew the backup is skipped. The game state is still
  // written.
  clearAllPuzzles(state, fs);
  EXPECT_EQ(folder.read("ZAZADE.BAK"), undo);
  EXPECT_EQ(folder.puzzleLines(), blanks(2));
  EXPECT_EQ(state.userPuzzlePosition, 0.0f);
}

}  // namespace
}  // namespace vrxu

/*
 * Plays scripted keys into the add run, the change run and clear-all, then checks the screens
 * drawn and the files left. A test writes ZAZADE.DAT through the folder helper, sets the slot
 * count, queues keys and starts a run, which takes its keys from the terminal and reaches the disk
 * through a file system that can be told to fail. The terminal keeps a frame for each wait for a
 * key, and the slots and questions shown are read back from those frames. Loops over cases share
 * one console, folder and state, so a pass that checks frames first needs a fresh terminal.
 */
#include "maintenance/puzzle_runs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "console/keys.h"
#include "maintenance/clear_all.h"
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

// Pressed first in a puzzle line, this key empties the line and moves on without Enter, so three
// of them in a row pass all three lines.
const std::string kDelete = keys::extended(keys::scan::kDelete);

// One line with any character in it, even a blank, makes the slot filled. The text is passed as it
// stands, so a lower-case line shows later whether a run rewrote the record.
std::string filled(const char* line, int number, const char* clue = "CLUE") {
  return GameFolder::record(line, "", "", clue, "RESP", std::to_string(number));
}
// All three lines are empty, which alone makes the slot free: a clue may still stand in it, and a
// run must carry that clue over.
std::string free(int number, const char* clue = "") {
  return GameFolder::record("", "", "", clue, "", std::to_string(number));
}

// The terminal is declared before the console because the console is built on it; swapping the two
// would hand the console a terminal that does not exist yet.
class PuzzleRuns : public ::testing::Test {
 protected:
  using Run = void (*)(Console&, const GameState&, FileSystem&);

  PuzzleRuns() : console(terminal) { testing::startEditorScreen(console); }
  void press(const Lines& keys) { terminal.pressEach(keys); }
  void add(int slots, const Lines& keys = {}) { runWith(slots, keys, addPuzzles); }
  void change(int slots, const Lines& keys = {}) { runWith(slots, keys, changePuzzles); }
  // Checks both ends of the script: a key too many is counted here after the run, and a key too
  // few makes the terminal throw NoKeysLeft during it. A run that throws skips the count, so tests
  // that expect a failure cannot rely on it.
  void runWith(int slots, const Lines& keys, Run run) {
    state.slotCount = SlotCount::of(static_cast<float>(slots));
    press(keys);
    run(console, state, fs);
    EXPECT_EQ(terminal.keysLeft(), 0u) << "keys the run never read";
  }
  // The slot numbers that the run showed, in order (row 2 of each puzzle screen).
  std::vector<std::string> shownNumbers() {
    // For the row "My Puzzle Number  2  of  4 " the prefix is 17 characters long and " of " is
    // found at index 20, so three characters are taken: " 2 ", with the blanks that expected
    // values must also have.
    std::vector<std::string> numbers;
    std::string last;
    for (const Frame& frame : terminal.frames()) {
      const std::string row = textAt(frame, 2, 25, 30);
      if (row.rfind("My Puzzle Number ", 0) != 0) continue;
      const std::string number = row.substr(17, row.find(" of ") - 17);
      // A puzzle fills one frame per key, so equal neighbours count as one showing. Two records in
      // a row with the same number would therefore be listed once.
      if (number != last) numbers.push_back(number);
      last = number;
    }
    return numbers;
  }
  // What the message line held at each wait, from column 25.
  Lines questions() {
    Lines asked;
    for (const Frame& frame : terminal.frames()) {
      const std::string text = textAt(frame, 21, 25, 28);
      // Waits with an empty message line, as while a field is typed, are left out. A question is
      // listed again for every ignored key, and is padded with blanks to 28 characters.
      if (text.find_first_not_of(' ') != std::string::npos) asked.push_back(text);
    }
    return asked;
  }
  GameFolder folder;
  // Passes calls on to the real folder until a test arms it with failCall or beforeCall.
  FailingFileSystem fs;
  ScriptedTerminal terminal;
  Console console;
  GameState state;
};

// What touches ZAZADE.DAT from the menu: the add run, the change run and clear-all,
// each with the keys that lead it through a file of two slots without typing.
struct Writer {
  const char* what;
  // Meant for a slot count of 2 with slot 1 filled and slot 2 free.
  Lines keys;
  bool stopsUnread;  // whether a file it cannot read stops it before it writes
  // Which call of each operation is the one of the new ZAZADE.DAT: a run reads the
  // file, then makes and closes a temporary file to know that it can replace it; a
  // clear-all does the same, then prepares USED.DAT too, and puts it in place first.
  std::map<FailingFileSystem::Op, int> nthOfTheWrite;
  // The state can be changed through this signature because a clear-all may reset the user puzzle
  // position; the lambdas below fit the two runs to it.
  void (*run)(Console&, GameState&, FileSystem&);
};
using Op = FailingFileSystem::Op;
// The add run and the change run open and write the file by the same steps.
const std::map<Op, int> kRunWriteSteps = {{Op::kCreate, 2}, {Op::kFchmod, 1}, {Op::kWrite, 1},
                                          {Op::kFsync, 1},  {Op::kClose, 3},  {Op::kRename, 2}};
// In the add run five Enters pass the clue, the three lines and the response of slot 2, and no
// question follows because 2 is the slot count. The change run asks twice about slot 1, whether to
// change it and whether to go on, hence two n.
const Writer kWriters[] = {
    {"add",
     {"\r", "\r", "\r", "\r", "\r"},
     true,
     kRunWriteSteps,
     [](Console& c, GameState& s, FileSystem& fs) { addPuzzles(c, s, fs); }},
    {"change",
     {"n", "n"},
     true,
     kRunWriteSteps,
     [](Console& c, GameState& s, FileSystem& fs) { changePuzzles(c, s, fs); }},
    {"clear",
     {},
     false,
     {{Op::kCreate, 2},
      {Op::kFchmod, 1},
      {Op::kWrite, 1},
      {Op::kFsync, 1},
      {Op::kClose, 3},
      {Op::kRename, 3}},
     [](Console&, GameState& s, FileSystem& fs) { clearAllPuzzles(s, fs); }},
};

const Lines kNothingTyped = {"\r", "\r", "\r", "\r", "\r"};

// A change run from a slot: the filled slots before it pass as if answered n, their
// records kept whole (a long line too; in upper case, as every run writes); the run
// then goes on as any change run.
TEST_F(PuzzleRuns, AChangeRunFromASlot) {
  // Eleven characters, two more than the nine that a typed line is padded to, so any re-entry or
  // trimming of this record would show in the result.
  const std::string handMade = GameFolder::record("a long line", "", "", "clue", "", "1");
  folder.writePuzzles({handMade, free(2), filled("  CAT    ", 3), filled("  DOG    ", 4)});
  state.slotCount = SlotCount::of(4);
  // The y opens slot 3, four Enters keep the clue and the three lines, EMU replaces the whole
  // response, and n stops before slot 4. The line "  CAT    " is deliberately off centre: Enter on
  // an untouched line must not centre it again.
  press({"y", "\r", "\r", "\r", "\r", "EMU", "\r", "n"});
  changePuzzlesFrom(console, state, fs, 2);
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_EQ(shownNumbers(), Lines{" 3 "});
  EXPECT_EQ(
      folder.puzzleLines(),
      (Lines{GameFolder::record("A LONG LINE", "", "", "CLUE", "", "1"), free(2),
             GameFolder::record("  CAT    ", "", "", "CLUE", "EMU", "3"), filled("  DOG    ", 4)}));
}

TEST_F(PuzzleRuns, AddingIntoTheFirstFreeSlotAndStopping) {
  folder.writePuzzles({filled("  STAND  ", 1), free(2), free(3)});
  // Fields come in the order clue, three lines, response, each closed by Enter; the x at the
  // question is ignored. A typed line is centred in nine columns with the odd blank on the left:
  // MIND has five blanks, three before it and two after.
  add(4, {"Mind", "\r", "mind", "\r", "over", "\r", "matter", "\r", "no", "\r", "x", "n"});
  EXPECT_EQ(shownNumbers(), Lines{" 2 "});
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{filled("  STAND  ", 1),
                   GameFolder::record("   MIND  ", "   OVER  ", "  MATTER ", "MIND", "NO", "2"),
                   free(3), GameFolder::blankRecord(4)}));
  EXPECT_EQ(textAt(terminal.frames().back(), 21, 25, 22), "Add More Puzzles?  y/n");
  // The puzzle stays on screen while the question is asked, and the second number is the slot
  // count 4, not the three records in the file.
  EXPECT_EQ(textAt(terminal.frames().back(), 2, 25, 27), "My Puzzle Number  2  of  4 ");
}

// Two limits end a run separately. Numbers 7, 8 and 9 with two slots never equal the slot count,
// so the question still follows 8, and y then ends the run because both slots have their record;
// record 9 is not written back. A record numbered 5 in second place with five slots ends the run
// at once, and the free ones behind it are copied without being offered.
TEST_F(PuzzleRuns, EveryWayToTheEndRewritesTheFile) {
  const struct {
    const char* what;
    Lines file;
    int slots;
    Lines keys;
    Lines shown;
    Lines written;
  } cases[] = {
      {"every slot filled: nothing offered, nothing asked, upper case written",
       {filled("abc", 1, "low"), filled("d", 2)},
       2,
       {},
       {},
       {filled("ABC", 1, "LOW"), filled("D", 2)}},
      {"the last free slot ends the run without the question",
       {filled("A", 1), free(2)},
       2,
       {"\r", "Z", "\r", "\r", "\r", "\r"},
       {" 2 "},
       {filled("A", 1), GameFolder::record("    Z    ", "", "", "", "", "2")}},
      {"a slot left with nothing typed stays free; y with none left ends the run",
       {free(1, "KEPT CLUE"), filled("B", 2), filled("C", 3)},
       4,
       {"\r", "\r", "\r", "\r", "\r", "y"},
       {" 1 "},
       {free(1, "KEPT CLUE"), filled("B", 2), filled("C", 3), GameFolder::blankRecord(4)}},
      {"y goes on to the next free slot",
       {free(1), filled("B", 2), free(3)},
       3,
       {"\r", "\r", "\r", "\r", "\r", "y", "\r", "\r", "\r", "Q", "\r", "\r"},
       {" 1 ", " 3 "},
       {free(1), filled("B", 2), GameFolder::record("", "", "    Q    ", "", "", "3")}},
      {"n carries the rest over, free slots too",
       {free(1), free(2)},
       2,
       {"\r", "\r", "\r", "\r", "\r", "n"},
       {" 1 "},
       {free(1), free(2)}},
      {"the record numbered like the slot count ends the run where it stands",
       {filled("A", 1), filled("B", 5), free(3), free(4), free(5)},
       5,
       {},
       {},
       {filled("A", 1), filled("B", 5), free(3), free(4), free(5)}},
      {"fewer lines than slots: the rest is not offered this time",
       {free(1)},
       3,
       {"\r", "\r", "\r", "\r", "\r", "y"},
       {" 1 "},
       {free(1), GameFolder::blankRecord(2), GameFolder::blankRecord(3)}},
      {"an empty file offers nothing",
       {},
       2,
       {},
       {},
       {GameFolder::blankRecord(1), GameFolder::blankRecord(2)}},
      {"a file longer than the table: the run stops at the last slot",
       {free(7), free(8), free(9)},
       2,
       {"\r", "\r", "\r", "\r", "\r", "y", "\r", "\r", "\r", "\r", "\r", "y"},
       {" 7 ", " 8 "},
       {free(7), free(8)}},
  };
  for (const auto& c : cases) {
    // Assigned in place, so the console goes on using the same terminal object, now without old
    // frames or keys.
    terminal = ScriptedTerminal();
    folder.writePuzzles(c.file);
    const std::string before = folder.read("ZAZADE.DAT");
    // Names the case for the leftover-key check inside runWith, which does not know it.
    SCOPED_TRACE(c.what);
    add(c.slots, c.keys);
    EXPECT_EQ(shownNumbers(), c.shown) << c.what;
    EXPECT_EQ(folder.puzzleLines(), c.written) << c.what;
    // Bytes that come out equal mean no replacement and so no backup, as when n is answered over
    // records already in upper case.
    if (folder.read("ZAZADE.DAT") != before) {
      EXPECT_EQ(folder.read("ZAZADE.BAK"), before) << c.what;  // one level of undo
    } else {
      EXPECT_FALSE(folder.exists("ZAZADE.BAK")) << c.what;  // nothing to undo
    }
    ::unlink("ZAZADE.BAK");
    // With the backup removed just above, a count of one shows that no temporary file stayed
    // behind, and the next case starts without an old backup.
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

// No key is queued, so a single question would end the run with NoKeysLeft. The upper-case result
// shows that the records were rewritten rather than the file left alone.
TEST_F(PuzzleRuns, FilledSlotsAreCopiedWithoutDrawing) {
  Lines file;
  for (int k = 1; k <= 500; ++k) file.push_back(filled("abc", k));
  folder.writePuzzles(file);
  add(500);
  EXPECT_TRUE(terminal.frames().empty());  // nothing reached the terminal
  EXPECT_EQ(folder.puzzleLines().size(), 500u);
  EXPECT_EQ(folder.puzzleLines()[499], filled("ABC", 500));
}

// After 2.5 the question comes and y goes on; 3 equals the slot count and ends the run without a
// question, though it is only the second record. A test by position would have asked again and
// offered 9.
TEST_F(PuzzleRuns, TheEndTestComparesTheRecordsOwnNumberExactly) {
  // Numbers 2.5 and 3: with a slot count of 3, only the 3 ends the run; the slot's
  // position plays no part.
  folder.writePuzzles({GameFolder::record("", "", "", "", "", "2.5"), free(3), free(9)});
  add(3, {"\r", "\r", "\r", "\r", "\r", "y", "\r", "\r", "\r", "\r", "\r"});
  EXPECT_EQ(shownNumbers(), (Lines{" 2.5 ", " 3 "}));
  EXPECT_EQ(questions(), (Lines{"Add More Puzzles?  y/n      "}));
}

TEST_F(PuzzleRuns, OtherKeysAtTheQuestionAreIgnored) {
  folder.writePuzzles({free(1), free(2)});
  add(2, {"\r", "\r", "\r", "\r", "\r", "x", "\r", keys::extended(keys::scan::kUp), "\x1b", "N"});
  const auto& frames = terminal.frames();
  // One frame per key: five for the fields, then x, Enter, Up, Escape and N at the question. The
  // assertion stops the test here if frames are missing, before the loop indexes them.
  ASSERT_EQ(frames.size(), 10u);
  for (std::size_t i = 5; i < frames.size(); ++i) {
    EXPECT_EQ(textAt(frames[i], 21, 25, 22), "Add More Puzzles?  y/n");
  }
}

TEST_F(PuzzleRuns, ChangingAPuzzle) {
  const struct {
    const char* what;
    Lines file;
    int slots;
    Lines keys;
    Lines shown;
    // Left empty, this means the questions are not compared, not that none was asked: the Delete
    // case is asked whether to go on and still lists nothing here.
    Lines asked;  // the message line at each question
    Lines written;
  } cases[] = {
      {"n, then n: the slot and the rest as read",
       {free(1), filled("a", 2), filled("b", 3)},
       3,
       {"n", "n"},
       {" 2 "},
       {"Change this puzzle?  y/n   \xDB", "Change More Puzzles?  y/n   "},
       {free(1), filled("A", 2), filled("B", 3)}},
      {"y and Delete first in all three lines frees the slot",
       {filled("A", 1), filled("B", 2)},
       2,
       {"y", "\r", kDelete, kDelete, kDelete, "\r", "n"},
       {" 1 "},
       {},
       {GameFolder::record("", "", "", "CLUE", "RESP", "1"), filled("B", 2)}},
      {"a new clue typed",
       {filled("A", 1)},
       1,
       {"y", "fresh clue", "\r", "\r", "\r", "\r", "\r"},
       {" 1 "},
       {},
       {filled("A", 1, "FRESH CLUE")}},
      {"the only filled slot is the last: no second question",
       {free(1), filled("A", 2)},
       2,
       {"n"},
       {" 2 "},
       {"Change this puzzle?  y/n   \xDB"},
       {free(1), filled("A", 2)}},
      {"y when no filled slot follows ends the run",
       {filled("A", 1), free(2)},
       3,
       {"n", "y"},
       {" 1 "},
       {},
       {filled("A", 1), free(2), GameFolder::blankRecord(3)}},
      {"every slot free: nothing shown", {free(1), free(2)}, 2, {}, {}, {}, {free(1), free(2)}},
      {"a line of blanks is a filled slot",
       {GameFolder::record(" ", "", "", "", "", "1")},
       1,
       {"n"},
       {" 1 "},
       {},
       {GameFolder::record(" ", "", "", "", "", "1")}},
  };
  for (const auto& c : cases) {
    terminal = ScriptedTerminal();
    folder.writePuzzles(c.file);
    SCOPED_TRACE(c.what);
    change(c.slots, c.keys);
    EXPECT_EQ(shownNumbers(), c.shown) << c.what;
    // An empty list skips the check, so a case that must prove silence has to do it through its
    // keys or the shown numbers.
    if (!c.asked.empty()) {
      EXPECT_EQ(questions(), c.asked) << c.what;
    }
    EXPECT_EQ(folder.puzzleLines(), c.written) << c.what;
  }
}

TEST_F(PuzzleRuns, TheChangeQuestionTakesOnlyYOrN) {
  for (const std::string answer : {"n", "N", "y", "Y"}) {
    terminal = ScriptedTerminal();
    folder.writePuzzles({filled("A", 1)});
    // Ignored keys first, then the answer; after y, the clue field opens.
    Lines keys = {"x", "\r", " ", "\x1b", keys::extended(keys::scan::kUp), answer};
    const bool yes = answer == "y" || answer == "Y";
    if (yes) keys.insert(keys.end(), {"NEW", "\r", "\r", "\r", "\r", "\r"});
    change(1, keys);
    const auto& frames = terminal.frames();
    // Five ignored keys and the answer make six waits, and the question must stand unchanged at
    // each of them.
    for (std::size_t wait = 0; wait < 6; ++wait) {
      EXPECT_EQ(textAt(frames[wait], 21, 25, 28), "Change this puzzle?  y/n   \xDB") << answer;
    }
    if (yes) {
      // The question and its block are gone, and the block stands in the clue field.
      EXPECT_EQ(textAt(frames[6], 21, 1, 80), std::string(80, ' ')) << answer;
      EXPECT_EQ(frames[6].cells[6][34].character, 0xDB) << answer;
      EXPECT_EQ(folder.puzzleLines(), Lines{filled("A", 1, "NEW")});
    } else {
      EXPECT_EQ(frames.size(), 6u) << answer;  // the only slot was the last: no more question
      // Read from the console because no wait follows the n, so no frame holds the cleared row.
      EXPECT_EQ(console.rowText(21), std::string(80, ' ')) << answer;
      EXPECT_EQ(folder.puzzleLines(), Lines{filled("A", 1)});
    }
  }
}

// A finished puzzle is on disk before the next question: the file as the answer n
// would leave it then. The editor ends at the question (the script has no key left,
// as when the window is closed there).
TEST_F(PuzzleRuns, EachChangedPuzzleIsSavedBeforeTheNextQuestion) {
  folder.writePuzzles({free(1), filled("abc", 2), free(3), free(4)});
  state.slotCount = SlotCount::of(5);
  // Enter passes the clue, X goes into the first line, and the last three Enters pass the other
  // lines and the response. The second puzzle puts Y in the second line instead.
  const Lines firstPuzzle = {"\r", "X", "\r", "\r", "\r", "\r"};
  const Lines secondPuzzle = {"\r", "\r", "Y", "\r", "\r", "\r"};
  // A save in the middle of a run is already a complete file: slot 2 is in upper case although the
  // run has not gone past slot 1, and the absent fifth record is filled in as blank.
  const Lines afterFirst = {GameFolder::record("    X    ", "", "", "", "", "1"), filled("ABC", 2),
                            free(3), free(4), GameFolder::blankRecord(5)};
  const Lines afterSecond = {afterFirst[0], afterFirst[1],
                             GameFolder::record("", "    Y    ", "", "", "", "3"), free(4),
                             GameFolder::blankRecord(5)};
  const struct {
    Lines keys;
    Lines onDisk;
  } cases[] = {
      {firstPuzzle, afterFirst},
      {[&] {
         Lines keys = firstPuzzle;
         keys.push_back("y");
         keys.insert(keys.end(), secondPuzzle.begin(), secondPuzzle.end());
         return keys;
       }(),
       afterSecond},
  };
  folder.writePuzzles({free(1), filled("abc", 2), free(3), free(4)});
  const std::string original = folder.read("ZAZADE.DAT");
  for (const auto& c : cases) {
    folder.writePuzzles({free(1), filled("abc", 2), free(3), free(4)});
    ::unlink("ZAZADE.BAK");
    terminal = ScriptedTerminal();
    press(c.keys);
    // Called directly rather than through add, since the script runs out at the question and the
    // exception is the expected end.
    EXPECT_THROW(addPuzzles(console, state, fs), testing::NoKeysLeft);
    EXPECT_EQ(textAt(terminal.frames().back(), 21, 25, 22), "Add More Puzzles?  y/n");
    EXPECT_EQ(folder.puzzleLines(), c.onDisk);
    // The backup holds the file as it was before the run, not the previous save.
    EXPECT_EQ(folder.read("ZAZADE.BAK"), original);
    // ZAZADE.DAT and its backup, with no temporary file beside them.
    EXPECT_EQ(folder.fileCount(), 2);
  }
  // Answering n then writes the same file once more.
  folder.writePuzzles({free(1), filled("abc", 2), free(3), free(4)});
  terminal = ScriptedTerminal();
  Lines keys = firstPuzzle;
  keys.push_back("n");
  add(5, keys);
  EXPECT_EQ(folder.puzzleLines(), afterFirst);
  EXPECT_EQ(folder.read("ZAZADE.BAK"), original);
}

// A run that leaves the file as it stands keeps the undo of the run before it: the
// file is not replaced and the backup stays. The first change of a run makes it.
TEST_F(PuzzleRuns, OnlyAChangeReplacesTheBackup) {
  const struct {
    const char* what;
    // Both runs share one signature, so a table row can pick either.
    Run run;
    Lines keys;
    bool changes;
  } cases[] = {
      {"an add run whose entry leaves the slot as it was",
       addPuzzles,
       {"\r", "\r", "\r", "\r", "\r", "n"},
       false},
      {"a change run answered n, n", changePuzzles, {"n", "n"}, false},
      {"a change run through every slot", changePuzzles, {"n", "y", "n"}, false},
      {"a change run that types the same clue",
       changePuzzles,
       {"y", "CLUE", "\r", "\r", "\r", "\r", "\r", "n"},
       false},
      {"an entry left as it was, then a change",
       addPuzzles,
       {"\r", "\r", "\r", "\r", "\r", "y", "\r", "Q", "\r", "\r", "\r", "\r", "n"},
       true},
  };
  // Upper case throughout and as many records as slots, so a run that changes nothing writes the
  // very same bytes. A lower-case letter or an absent record would make the closing rewrite a
  // change and replace the backup.
  const Lines file = {free(1), filled("A", 2), free(3), filled("B", 4)};
  for (const auto& c : cases) {
    folder.writePuzzles(file);
    const std::string before = folder.read("ZAZADE.DAT");
    // Text that no run could produce, so any new backup is noticed.
    folder.write("ZAZADE.BAK", "the puzzles before the last clear");
    struct stat old;
    ASSERT_EQ(::stat("ZAZADE.DAT", &old), 0);
    terminal = ScriptedTerminal();
    runWith(4, c.keys, c.run);
    struct stat now;
    ASSERT_EQ(::stat("ZAZADE.DAT", &now), 0);
    if (c.changes) {
      EXPECT_NE(folder.read("ZAZADE.DAT"), before) << c.what;
      EXPECT_EQ(folder.read("ZAZADE.BAK"), before) << c.what;
    } else {
      EXPECT_EQ(folder.read("ZAZADE.DAT"), before) << c.what;
      // Replacing puts a new file under the name, which gives it another inode even when the bytes
      // match; comparing the bytes alone would miss that.
      EXPECT_EQ(now.st_ino, old.st_ino) << c.what << ": replaced by the same bytes";
      EXPECT_EQ(folder.read("ZAZADE.BAK"), "the puzzles before the last clear") << c.what;
    }
    EXPECT_EQ(folder.fileCount(), 2) << c.what;
  }
}

TEST_F(PuzzleRuns, ASignalDuringTheSaveLetsItFinishThenEndsTheRun) {
  folder.writePuzzles({free(1), free(2)});
  state.slotCount = SlotCount::of(2);
  // The first write is the save after slot 1, because the trial file made at the start is only
  // created and closed. The signal thus arrives in the middle of the save, which must still
  // complete; SignalExit comes afterwards, before the y is read.
  fs.beforeCall(FailingFileSystem::Op::kWrite, [this] { terminal.noteSignal(SIGHUP); });
  press({"\r", "X", "\r", "\r", "\r", "\r", "y"});
  try {
    addPuzzles(console, state, fs);
    ADD_FAILURE() << "the run went on after the signal";
  } catch (const SignalExit& exit) {
    EXPECT_EQ(exit.signalNumber, SIGHUP);
  }
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{GameFolder::record("    X    ", "", "", "", "", "1"), free(2)}));
  EXPECT_EQ(terminal.keysLeft(), 1u);  // the question was never answered
}

// A save here would have turned the line into ABC and added a blank third record, so unchanged
// bytes prove that none took place.
TEST_F(PuzzleRuns, APuzzleLeftAsItWasIsNotSavedBeforeTheQuestion) {
  folder.writePuzzles({free(1), filled("abc", 2)});
  const std::string before = folder.read("ZAZADE.DAT");
  state.slotCount = SlotCount::of(3);
  press({"\r", "\r", "\r", "\r", "\r"});
  EXPECT_THROW(addPuzzles(console, state, fs), testing::NoKeysLeft);
  EXPECT_EQ(folder.read("ZAZADE.DAT"), before);  // still in lower case: not written
}

// A run that could not finish says so before the first key, with the message it
// would have met at its end, and leaves the file as it was.
TEST_F(PuzzleRuns, ARunThatCannotFinishSaysSoBeforeAnythingIsShown) {
  const struct {
    const char* what;
    std::string bytes;
    bool readOnly;
    const char* message;
  } cases[] = {
      {"a read-only file", free(1) + "\r\n" + free(2) + "\r\n", true, "Path/File access error"},
      {"an empty line after the last record of a short file",
       free(1) + "\r\n" + filled("A", 2) + "\r\n\r\n", false, "Input past end of file"},
      {"a record cut short far down the file",
       free(1) + "\r\n" + filled("A", 2) + "\r\n\"B\",\"\",\"", false, "Input past end of file"},
      {"a number beyond single precision", free(1) + "\r\n\"A\",\"\",\"\",\"\",\"\",1E+39,\"\"\r\n",
       false, "Overflow"},
  };
  // A folder where the backup is due: the old file could never take its name.
  ASSERT_EQ(::mkdir("ZAZADE.BAK", 0755), 0);
  for (const Writer& writer : kWriters) {
    folder.write("ZAZADE.DAT", free(1) + "\r\n" + filled("a", 2) + "\r\n");
    const std::string used = GameFolder::gameStateLine(2, 5) + "\r\n";
    folder.write("USED.DAT", used);
    // Loaded from the file so that the position 5 is in memory as well: a refused clear-all must
    // reset it neither there nor in USED.DAT.
    GameState read = loadGameState(fs);
    terminal = ScriptedTerminal();
    const auto error = testing::fatalErrorOf([&] { writer.run(console, read, fs); });
    ASSERT_TRUE(error) << writer.what;
    EXPECT_EQ(error->message(), "Path/File access error") << writer.what;
    EXPECT_EQ(error->fileName(), "ZAZADE.BAK") << writer.what;
    EXPECT_EQ(error->detail(), "it is a folder") << writer.what;
    EXPECT_TRUE(terminal.frames().empty()) << writer.what;
    EXPECT_EQ(folder.read("ZAZADE.DAT"), free(1) + "\r\n" + filled("a", 2) + "\r\n");
    EXPECT_EQ(folder.read("USED.DAT"), used) << writer.what;
    EXPECT_EQ(read.userPuzzlePosition, 5.0f) << writer.what;
  }
  ::rmdir("ZAZADE.BAK");
  ::unlink("USED.DAT");
  for (const Writer& writer : kWriters) {
    // A clear-all does not stop at a file it cannot read, so these cases do not apply to it.
    if (!writer.stopsUnread) continue;
    for (const auto& c : cases) {
      folder.write("ZAZADE.DAT", c.bytes);
      ::chmod("ZAZADE.DAT", c.readOnly ? 0444 : 0644);
      terminal = ScriptedTerminal();
      // Neither record is numbered 5, so the slot count does not end the run at one of them.
      state.slotCount = SlotCount::of(5);
      EXPECT_EQ(failureOf([&] { writer.run(console, state, fs); }), c.message)
          << writer.what << ": " << c.what;
      EXPECT_TRUE(terminal.frames().empty()) << writer.what << ": " << c.what;
      EXPECT_EQ(folder.read("ZAZADE.DAT"), c.bytes) << writer.what << ": " << c.what;
      // The trial temporary file must be gone too, whichever check stopped the run.
      EXPECT_EQ(folder.fileCount(), 1) << writer.what << ": " << c.what;
    }
  }
  ::chmod("ZAZADE.DAT", 0644);
}

TEST_F(PuzzleRuns, AMissingFileIsReportedAndNothingIsWritten) {
  state.slotCount = SlotCount::of(3);
  for (const Run run : {addPuzzles, changePuzzles}) {
    const auto error = testing::fatalErrorOf([&] { run(console, state, fs); });
    ASSERT_TRUE(error) << "ran without a file";
    EXPECT_EQ(error->message(), "File not found");
    EXPECT_EQ(error->fileName(), "ZAZADE.DAT");
    // Zero files: the failed run created neither an empty ZAZADE.DAT nor a temporary file.
    EXPECT_EQ(folder.fileCount(), 0);
  }
}

TEST_F(PuzzleRuns, EveryStepOfEveryWriteCanFail) {
  const struct {
    Op op;
    int error;
    // Used just where the writer's own map has no entry, which here means opening and reading.
    int nth;
    const char* message;
  } steps[] = {
      {Op::kOpen, EACCES, 1, "Path/File access error"},
      {Op::kRead, EIO, 1, "Device I/O error"},
      {Op::kCreate, ENOSPC, 1, "Disk full"},
      {Op::kFchmod, EPERM, 1, "Permission denied"},
      {Op::kWrite, ENOSPC, 1, "Disk full"},
      {Op::kWrite, EIO, 1, "Device I/O error"},
      {Op::kFsync, EIO, 1, "Device I/O error"},
      {Op::kClose, EIO, 1, "Device I/O error"},
      {Op::kRename, EROFS, 1, "Permission denied"},
  };
  // The lower-case line matters: Enter and n change nothing, so the two runs replace the file only
  // because abc becomes ABC. In upper case the later steps would never be reached and could not
  // fail.
  const std::string old = filled("abc", 1) + "\r\n" + free(2) + "\r\n";
  for (const Writer& writer : kWriters) {
    for (const auto& step : steps) {
      if ((step.op == Op::kOpen || step.op == Op::kRead) && !writer.stopsUnread) continue;
      folder.write("ZAZADE.DAT", old);
      FailingFileSystem failing;
      // For the add run a failing create is moved from call 1 to call 2, past the trial file, so
      // that the failure strikes the real replacement after the keys were read.
      const auto nth = writer.nthOfTheWrite.find(step.op);
      failing.failCall(step.op, step.error,
                       nth == writer.nthOfTheWrite.end() ? step.nth : nth->second);
      terminal = ScriptedTerminal();
      press(writer.keys);
      state.slotCount = SlotCount::of(2);
      EXPECT_EQ(failureOf([&] { writer.run(console, state, failing); }), step.message)
          << writer.what << " " << static_cast<int>(step.op);
      // Holds even for a failed rename, the last step: until it succeeds the old file keeps its
      // name and bytes.
      EXPECT_EQ(folder.read("ZAZADE.DAT"), old) << writer.what << " " << static_cast<int>(step.op);
      // A failure after the backup was made leaves it whole, as the file it keeps.
      if (folder.exists("ZAZADE.BAK")) {
        EXPECT_EQ(folder.read("ZAZADE.BAK"), old);
      }
      ::unlink("ZAZADE.BAK");
      ::unlink("USED.DAT");  // a clear-all writes it first
      EXPECT_EQ(folder.fileCount(), 1) << writer.what << " " << static_cast<int>(step.op);
    }
  }
}

TEST_F(PuzzleRuns, AFailedWriteLeavesTheOldFile) {
  folder.writePuzzles({free(1)});
  const std::string old = folder.read("ZAZADE.DAT");
  // Without a count, the first write is the one that fails, and that is the save of the typed A.
  fs.failCall(FailingFileSystem::Op::kWrite, ENOSPC);
  EXPECT_EQ(failureOf([&] { add(1, {"\r", "A", "\r", "\r", "\r", "\r"}); }), "Disk full");
  EXPECT_EQ(folder.read("ZAZADE.DAT"), old);
  // The write fails before a backup is made and the unfinished temporary file is removed, so the
  // old file stands alone.
  EXPECT_EQ(folder.fileCount(), 1);
}

}  // namespace
}  // namespace vrxu

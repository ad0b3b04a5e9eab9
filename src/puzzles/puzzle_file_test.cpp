/*
 * Tests how finishRun rewrites ZAZADE.DAT, how isEmpty judges a record and how resetTable blanks
 * slots. The FinishRun fixture gives each test its own game folder and a file system that can be
 * told to fail; its run methods open the puzzle file, set currentSlot and call finishRun. Before
 * returning the lines left on disk, they write the table's values again to AGAIN.DAT and compare
 * the two files. The order matters: finishRun takes over a file already open for reading, standing
 * at the record of currentSlot.
 */
#include "puzzles/puzzle_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "test_support/failing_file_system.h"
#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::FailingFileSystem;
using testing::GameFolder;
using Lines = std::vector<std::string>;

std::string rec(const char* l1, const char* l2, const char* l3, const char* clue,
                const char* response, const char* number, const char* trailing = "") {
  return GameFolder::record(l1, l2, l3, clue, response, number, trailing);
}

// A run that stores nothing itself: open, slot 1, then finishRun.
class FinishRun : public ::testing::Test {
 protected:
  // Runs over ZAZADE.DAT holding `lines` with `slots` slots; the lines afterwards.
  Lines run(const Lines& lines, int slots) {
    folder.writePuzzles(lines);
    return runOverFile(slots);
  }
  // Makes a new table for each run; the overload below takes the caller's table, so that a test
  // can use one table twice.
  Lines runOverFile(int slots) {
    PuzzleTable table = createPuzzleTable(static_cast<float>(slots));
    return runOverFile(table);
  }
  Lines runOverFile(PuzzleTable& table) {
    RecordFile file(fs);
    file.openForReading(kPuzzleFile);
    // currentSlot is the first slot whose record is still to be read, so 1 leaves the whole file
    // to finishRun.
    table.currentSlot = 1;
    finishRun(file, table);
    // Lines copied as they were read or written afresh: either way, the file holds
    // what writing every slot's values gives.
    RecordFile again(fs);
    again.openForWriting("AGAIN.DAT");
    for (int k = 1; k <= table.slotCount(); ++k) {
      const PuzzleSlot& slot = table.slot(k);
      // The empty view is the seventh field: a trailing text read from the file, such as JUNK
      // below, is not written back.
      again.writeRecord({slot.line1, slot.line2, slot.line3, slot.clue, slot.response, slot.number,
                         std::string_view()},
                        RecordFile::TextCase::kUpper);
    }
    again.closeFile();
    // EXPECT lets the test go on to the unlink even when the files differ; a leftover AGAIN.DAT
    // would upset the file counts in the tests. ASSERT cannot be used in a method that returns a
    // value.
    EXPECT_TRUE(folder.read(kPuzzleFile) == folder.read("AGAIN.DAT"));
    ::unlink("AGAIN.DAT");
    return folder.puzzleLines();
  }
  GameFolder folder;
  FailingFileSystem fs;
};

// The slot count alone decides how many lines are written: 3 records with 5 slots give 5 lines, 3
// records with 2 slots give 2, and no slots give none. A blank record takes its slot's number,
// while a record that was read keeps its own, even 7 in slot 1.
TEST_F(FinishRun, RewritesTheFileWithExactlySlotCountLines) {
  const std::string a = rec("  STAND  ", "    I    ", "", "A WAY OF SAYING YES", "YES", "1");
  const struct {
    const char* what;
    Lines file;
    int slots;
    Lines written;
  } cases[] = {
      {"3 lines, 5 slots: blank records follow",
       {a, rec("", "", "", "", "", "2"), rec("X", "", "", "", "", "3")},
       5,
       {a, GameFolder::blankRecord(2), rec("X", "", "", "", "", "3"), GameFolder::blankRecord(4),
        GameFolder::blankRecord(5)}},
      {"an empty file",
       {},
       3,
       {GameFolder::blankRecord(1), GameFolder::blankRecord(2), GameFolder::blankRecord(3)}},
      {"a trailing field is written empty",
       {rec("X", "", "", "", "", "1", "JUNK")},
       1,
       {rec("X", "", "", "", "", "1")}},
      {"numbers stay with their lines",
       {rec("X", "", "", "", "", "7"), rec("", "", "", "", "", "3")},
       2,
       {rec("X", "", "", "", "", "7"), rec("", "", "", "", "", "3")}},
      {"upper case in all five texts, a to z only",
       {rec("ab c", "d-e", "f9", "clue, lower \xE1", "resp!", "1")},
       1,
       {rec("AB C", "D-E", "F9", "CLUE, LOWER \xE1", "RESP!", "1")}},
      {"carried over: lines cut to 9, clue and response to 40",
       {rec("ABCDEFGHIJKL", "", "", std::string(45, 'c').c_str(), std::string(41, 'r').c_str(),
            "1")},
       1,
       {rec("ABCDEFGHI", "", "", std::string(40, 'C').c_str(), std::string(40, 'R').c_str(), "1")}},
      {"a file longer than the table: nothing beyond the last slot",
       {rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2"),
        rec("C", "", "", "", "", "3")},
       2,
       {rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2")}},
      {"no slots: an empty file", {rec("A", "", "", "", "", "1")}, 0, {}},
      {"lines kept as they were, in order around those written afresh",
       {rec("A", "", "", "", "", "1"), rec("b", "", "", "", "", "2"), rec("C", "", "", "", "", "3"),
        rec("D", "", "", "", "", "04"), rec("E", "", "", "", "", "5"), rec("F", "", "", "", "", "6")},
       7,
       {rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2"), rec("C", "", "", "", "", "3"),
        rec("D", "", "", "", "", "4"), rec("E", "", "", "", "", "5"), rec("F", "", "", "", "", "6"),
        GameFolder::blankRecord(7)}},
      {"fields spread over lines are read as the reader finds them",
       {"\"A\",\"\",\"\"", "\"C\",\"R\",1,\"\""},
       1,
       {rec("A", "", "", "C", "R", "1")}},
  };
  // In the case of seven slots, b and 04 are the two records whose written form differs from what
  // was read (B and 4), so fresh lines fall between kept ones and any slip in their order would
  // show.
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.file, c.slots), c.written) << c.what;
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

// Slot 1 is filled by the run and slot 2 by finishRun, both with a line of 12 characters: the
// stored one is written whole, the one carried over is cut to 9.
TEST_F(FinishRun, WhatTheRunStoredComesFirstAndIsNotCut) {
  folder.writePuzzles({rec("OLD", "", "", "", "", "1"), rec("ABCDEFGHIJKL", "", "", "", "", "2")});
  PuzzleTable table = createPuzzleTable(3);
  RecordFile file(fs);
  file.openForReading(kPuzzleFile);
  table.currentSlot = 1;
  PuzzleSlot& first = table.slot(1);
  // Reading record 1 moves the file on to record 2, which is where finishRun must start; the
  // values read here are replaced at once.
  readRecord(file, first);
  first = {"ABCDEFGHIJKL", "", "", "typed", "", 1, {}};  // as a run may have stored it
  // Has to agree with the file's position: record 1 has been read, so slot 2 is next.
  table.currentSlot = 2;
  finishRun(file, table);
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{rec("ABCDEFGHIJKL", "", "", "TYPED", "", "1"),
                   rec("ABCDEFGHI", "", "", "", "", "2"), GameFolder::blankRecord(3)}));
  EXPECT_EQ(table.slot(1).clue, "typed");  // only the written copy is upper case
}

// The first run fills all four slots and the second finds a single record, so B, C and D would
// reappear in slots 2 to 4 if finishRun left old values there. Slot 3 must also lose the number 7
// and be written as 3.
TEST_F(FinishRun, NothingOfAnEarlierRunStaysInTheTable) {
  PuzzleTable table = createPuzzleTable(4);
  folder.writePuzzles({rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2"),
                       rec("C", "", "", "X", "", "7"), rec("D", "", "", "", "", "4")});
  runOverFile(table);
  // Another tool shortens the file between two runs.
  folder.writePuzzles({rec("E", "", "", "", "", "1")});
  EXPECT_EQ(runOverFile(table), (Lines{rec("E", "", "", "", "", "1"), GameFolder::blankRecord(2),
                                       GameFolder::blankRecord(3), GameFolder::blankRecord(4)}));
}

TEST_F(FinishRun, ReadFailuresLeaveTheFileAsItWas) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an empty line after the last record", rec("A", "", "", "", "", "1") + "\r\n\r\n"},
      {"a file ending inside a record", "\"A\",\"B\",\"C\""},
  };
  for (const auto& c : cases) {
    folder.write(kPuzzleFile, c.bytes);
    try {
      // Five slots are more than either file has records for, so finishRun has to read on to the
      // point where the data runs out.
      runOverFile(5);
      ADD_FAILURE() << c.what;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.message(), "Input past end of file") << c.what;
      EXPECT_EQ(e.fileName(), "ZAZADE.DAT");
    }
    EXPECT_EQ(folder.read(kPuzzleFile), c.bytes) << c.what;
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

// The four operations fail at successive stages of a save: making the temporary file, filling it,
// flushing it to disk and renaming it over the old one. Up to the rename the old file is
// untouched, so its bytes must be the same after each failure.
TEST_F(FinishRun, WriteFailuresLeaveTheOldFileWhole) {
  const std::string old = rec("A", "", "", "", "", "1") + "\r\n";
  const struct {
    FailingFileSystem::Op op;
    int error;
    const char* message;
  } cases[] = {
      {FailingFileSystem::Op::kMkostemp, EACCES, "Path/File access error"},
      {FailingFileSystem::Op::kWrite, ENOSPC, "Disk full"},
      {FailingFileSystem::Op::kFsync, EIO, "Device I/O error"},
      {FailingFileSystem::Op::kRename, EBUSY, "Permission denied"},
  };
  for (const auto& c : cases) {
    folder.write(kPuzzleFile, old);
    fs.failCall(c.op, c.error);
    try {
      runOverFile(3);
      ADD_FAILURE() << c.message;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(folder.read(kPuzzleFile), old) << c.message;
    // The temporary file must be gone as well, even when the failure comes as late as the rename.
    EXPECT_EQ(folder.fileCount(), 1) << c.message;
  }
  // A rename needs rights to the folder, not to the file it replaces, so mode 0444 alone would not
  // stop one; the refusal has to come before that step.
  ASSERT_EQ(::chmod(kPuzzleFile, 0444), 0);  // read-only: refused, even for root
  try {
    runOverFile(3);
    ADD_FAILURE() << "a read-only file was written";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message(), "Path/File access error");
  }
  EXPECT_EQ(folder.read(kPuzzleFile), old);
}

// Only the three lines count: a clue, a response, a number or a trailing text does not make a
// record filled.
TEST(PuzzleRecord, EmptyMeansThreeEmptyLines) {
  EXPECT_TRUE(isEmpty(PuzzleRecord{"", "", "", "A CLUE", "A RESPONSE", 4, "x"}));
  EXPECT_FALSE(isEmpty(PuzzleRecord{"", " ", "", "", "", 1, ""}));  // a line of blanks is filled
  EXPECT_FALSE(isEmpty(PuzzleRecord{"", "", "X", "", "", 1, ""}));
}

TEST(PuzzleTableReset, EmptySlotsNumberedByTheirPlace) {
  PuzzleTable table = createPuzzleTable(3);
  // The number 9 differs from the slot's place, so the loop below shows that a reset gives slot 2
  // its own number back.
  table.slot(2) = {"A", "B", "C", "D", "E", 9, {}};
  resetTable(table);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(table.slot(k).line1, "");
    EXPECT_EQ(table.slot(k).clue, "");
    EXPECT_EQ(table.slot(k).number, static_cast<float>(k));
  }
  // Slots 1 and 3 get the same record, so the reset from slot 3 must clear one and leave the other
  // as it is.
  table.slot(1) = table.slot(3) = {"A", "B", "C", "D", "E", 9, {}};
  resetTable(table, 3);  // from slot 3 on
  EXPECT_EQ(table.slot(1).line1, "A");
  EXPECT_EQ(table.slot(3).line1, "");
  EXPECT_EQ(table.slot(3).number, 3.0f);
}

}  // namespace
}  // namespace vrxu

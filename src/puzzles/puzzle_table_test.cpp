/*
 * Checks that the staging table rewrites ZAZADE.DAT with the right bytes at any point of a run,
 * and that the shortcuts behind it agree with the plain way of doing the same work. The fixture
 * builds a table over a real file, stores records through it and, at each write, compares the
 * result with a second file made record by record from the values. Stores that change a record
 * should go through the fixture's own helper, because the comparison learns of new values from
 * there. The remaining tests set the quick record finder against the field-by-field reader,
 * block-wise character checks against single bytes, and try slot count rounding and the free-slot
 * test.
 */
#include "puzzles/puzzle_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_blocks.h"
#include "base/fatal_error.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/puzzle_file.h"
#include "test_support/failing_file_system.h"
#include "test_support/fatal.h"
#include "test_support/game_folder.h"
#include "test_support/writes_aside.h"

namespace vrxu {
namespace {

using testing::FailingFileSystem;
using testing::failureOf;
using testing::GameFolder;
using Lines = std::vector<std::string>;

// The number is passed as text so that a test can spell it in a form the writer would not use,
// such as 04. The result has no line end; tests that write raw bytes add it themselves.
std::string rec(const char* l1, const char* l2, const char* l3, const char* clue,
                const char* response, const char* number, const char* trailing = "") {
  return GameFolder::record(l1, l2, l3, clue, response, number, trailing);
}

// A table over ZAZADE.DAT as the folder holds it, and the file it writes.
class Table : public ::testing::Test {
 protected:
  // The table takes its own copy of the file's bytes here, which is why a test can replace the
  // file through write and go on using the same table.
  PuzzleTable tableOver(float slots) {
    return PuzzleTable(readWholeFile(fs, kPuzzleFile), kPuzzleFile, SlotCount::of(slots));
  }
  // ZAZADE.DAT replaced by what the table holds; its lines afterwards.
  Lines write(const PuzzleTable& table) {
    // Read before the writer replaces the file, since the comparison needs the old bytes. On a
    // second write these are the first write's output, already cut and in upper case. A record
    // over the limits must therefore not be stored as read between two writes: the table would
    // write it whole, the reference in its cut form.
    const std::string before = folder.read(kPuzzleFile);
    RecordWriter out(fs, kPuzzleFile);
    table.writeFile(out);
    out.close();
    EXPECT_EQ(folder.read(kPuzzleFile), reference(before, table)) << "not the values' bytes";
    return folder.puzzleLines();
  }
  // What the file must hold whichever lines were copied as they stand: every slot
  // written from its values, read afresh from the old bytes record after record.
  std::string reference(const std::string& before, const PuzzleTable& table) {
    // Declared before the writer's file system, which holds a pointer to it, and returned after
    // the writer is closed.
    std::string kept;
    testing::WritesAside aside(&kept);
    RecordWriter out(aside, "REFERENCE.DAT");
    RecordReader reader(before, kPuzzleFile);
    for (int k = 1; k <= table.slots(); ++k) {
      // Slots past the file's last record get a blank one numbered by the slot, as writeFile gives
      // them.
      if (reader.atEnd()) {
        writeBlankRecord(out, k);
        continue;
      }
      PuzzleRecord record;
      // The old record is read even when new values replace it, because reading is what moves the
      // reader on to the next slot's record.
      readRecord(reader, record);
      const auto entered = entered_.find(k);
      if (entered != entered_.end()) {
        writeRecord(out, entered->second);
      } else {
        // Slots before the current one count as stored and keep their full length. From the
        // current slot on, records are merely carried over and so are cut.
        if (k >= table.currentSlot()) cutToLimits(record);
        writeRecord(out, record);
      }
    }
    out.close();
    return kept;
  }
  // The run stores the next record with `values`, as an entry made them.
  bool store(PuzzleTable& table, const PuzzleRecord& values) {
    // Taken before the store, which advances the current slot.
    const int slot = table.currentSlot();
    const bool changed = table.store(values);
    // An unchanged record is left out: the reference then finds the same values in the old bytes.
    if (changed) entered_[slot] = values;
    return changed;
  }
  // Lines written for `lines` with `slots` slots, when the run stored nothing itself.
  Lines carried(const Lines& lines, float slots) {
    folder.writePuzzles(lines);
    // One test carries several files through the same fixture, so values entered for an earlier
    // file must not leak into the next reference.
    entered_.clear();
    return write(tableOver(slots));
  }

  GameFolder folder;
  FailingFileSystem fs;
  // By slot, the values that changed a record; the old file cannot supply them.
  std::map<int, PuzzleRecord> entered_;
};

// Nothing is stored in these cases, so every record counts as still to come. In the case of kept
// lines, slots 2 and 4 must be written afresh, for a lower-case b and for the number 04. Slots 1,
// 3 and 5 to 6 are copied around them and slot 7 is blank, which shows that a copied stretch goes
// out before the record written after it.
TEST_F(Table, RewritesTheFileWithExactlySlotCountLines) {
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
        rec("D", "", "", "", "", "04"), rec("E", "", "", "", "", "5"),
        rec("F", "", "", "", "", "6")},
       7,
       {rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2"), rec("C", "", "", "", "", "3"),
        rec("D", "", "", "", "", "4"), rec("E", "", "", "", "", "5"), rec("F", "", "", "", "", "6"),
        GameFolder::blankRecord(7)}},
      {"fields spread over lines are read as the reader finds them",
       {"\"A\",\"\",\"\"", "\"C\",\"R\",1,\"\""},
       1,
       {rec("A", "", "", "C", "R", "1")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(carried(c.file, static_cast<float>(c.slots)), c.written) << c.what;
    // The finished write leaves no second file beside ZAZADE.DAT.
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

TEST_F(Table, WhatTheRunStoredComesFirstAndIsNotCut) {
  folder.writePuzzles({rec("OLD", "", "", "", "", "1"), rec("ABCDEFGHIJKL", "", "", "", "", "2"),
                       rec("MNOPQRSTUVW", "", "", "", "", "3")});
  PuzzleTable table = tableOver(4);
  EXPECT_TRUE(store(table, {"ABCDEFGHIJKL", "", "", "typed", "", 1}));
  table.storeAsRead();  // stored as read: its long line stays whole
  EXPECT_EQ(table.currentSlot(), 3);
  // With the current slot at 3, slots 1 and 2 keep all twelve characters, while MNOPQRSTUVW, still
  // to come, is cut to MNOPQRSTU. Upper case applies to both kinds, so the typed clue changes too.
  EXPECT_EQ(write(table),
            (Lines{rec("ABCDEFGHIJKL", "", "", "TYPED", "", "1"),
                   rec("ABCDEFGHIJKL", "", "", "", "", "2"), rec("MNOPQRSTU", "", "", "", "", "3"),
                   GameFolder::blankRecord(4)}));
}

TEST_F(Table, TheNextRecordAsTheRunSeesIt) {
  folder.writePuzzles({rec("", "", "", "a clue", "", "7"), rec("X", "", "", "", "", "2.5")});
  PuzzleTable table = tableOver(5);
  EXPECT_EQ(table.slots(), 5);
  EXPECT_EQ(table.slotCount().value(), 5.0f);
  ASSERT_TRUE(table.moreToRead());
  EXPECT_TRUE(table.nextIsFree());
  // The number comes from the record's own line and not from its place: slot 1 holds 7.
  EXPECT_EQ(table.nextNumber(), 7.0f);
  EXPECT_EQ(table.nextRecord(), (PuzzleRecord{"", "", "", "a clue", "", 7}));
  // A store that changes nothing returns false but still advances, so the following lines look at
  // the second record.
  EXPECT_FALSE(store(table, table.nextRecord()));  // the same values: nothing changed
  EXPECT_FALSE(table.nextIsFree());
  EXPECT_EQ(table.nextNumber(), 2.5f);
  table.storeAsRead();
  // Slots 3 to 5 are still free, but the file has no record for them and no failure was met, so
  // the run stops here.
  EXPECT_FALSE(table.moreToRead());  // the end of the file
  // Storing past the last record is a caller's mistake and throws logic_error, unlike an
  // unreadable record, which throws the reader's own failure.
  EXPECT_THROW(table.storeAsRead(), std::logic_error);
}

TEST_F(Table, NoRecordIsReadBeyondTheLastSlot) {
  // The third line could not even be read: it is never reached.
  folder.write(kPuzzleFile, rec("A", "", "", "", "", "1") + "\r\n" + rec("B", "", "", "", "", "2") +
                                "\r\n\"C\",\"");
  // The search stops once two records are found, so the broken third one leaves no failure behind
  // that would make writeFile throw.
  PuzzleTable table = tableOver(2);
  table.storeAsRead();
  table.storeAsRead();
  EXPECT_FALSE(table.moreToRead());
  EXPECT_EQ(write(table), (Lines{rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2")}));
}

TEST_F(Table, TheFileCanBeWrittenAgainAfterEveryStoreFromTheSameBytes) {
  const Lines old = {rec("", "", "", "", "", "1"), rec("B", "", "", "", "", "2"),
                     rec("", "", "", "", "", "3"), rec("longer than nine", "", "", "", "", "4")};
  folder.writePuzzles(old);
  PuzzleTable table = tableOver(5);
  store(table, {"    X    ", "", "", "", "", 1});
  // Written with the current slot at 2: the long fourth record goes out as LONGER TH, though the
  // table's own bytes keep it whole.
  const Lines first = write(table);
  EXPECT_EQ(first, (Lines{rec("    X    ", "", "", "", "", "1"), old[1], old[2],
                          rec("LONGER TH", "", "", "", "", "4"), GameFolder::blankRecord(5)}));
  table.storeAsRead();
  store(table, {"    Y    ", "", "", "", "", 3});
  EXPECT_EQ(write(table),
            (Lines{first[0], old[1], rec("    Y    ", "", "", "", "", "3"), first[3], first[4]}));
  EXPECT_TRUE(table.moreToRead());  // the run goes on reading the bytes it read first
  // The file on disk now says LONGER TH; the full lower-case text proves that the table did not
  // read it again.
  EXPECT_EQ(table.nextRecord().line1, "longer than nine");
}

TEST_F(Table, AnUnreadableRecordIsMetWhenTheRunComesToIt) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an empty line after the last record", rec("A", "", "", "", "", "1") + "\r\n\r\n"},
      {"a file ending inside a record", rec("A", "", "", "", "", "1") + "\r\n\"A\",\"B\",\"C\""},
  };
  for (const auto& c : cases) {
    folder.write(kPuzzleFile, c.bytes);
    // Building the table does not throw. The failure is kept and the records before it stay
    // usable.
    PuzzleTable table = tableOver(5);
    EXPECT_FALSE(table.nextIsFree()) << c.what;
    table.storeAsRead();
    // True although no further record was found: a pending failure counts as something to read, so
    // the run goes on and meets the error instead of ending quietly.
    ASSERT_TRUE(table.moreToRead()) << c.what;
    const auto error = testing::fatalErrorOf([&] { table.nextIsFree(); });
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->message(), "Input past end of file") << c.what;
    EXPECT_EQ(error->fileName(), "ZAZADE.DAT");
    // Nor can the file be written: nothing of it is replaced.
    EXPECT_EQ(failureOf([&] { write(table); }), "Input past end of file") << c.what;
    EXPECT_EQ(folder.read(kPuzzleFile), c.bytes) << c.what;
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

// What the reader makes of the record at the start of `data`, field by field: its
// values and length where the line is as writeRecord writes them.
struct ReadAsWritten {
  PuzzleRecord record;
  std::size_t size = 0;
};
// Gives nothing in two cases: the reader fails, or it reads a record whose line differs from what
// writing its values would give.
std::optional<ReadAsWritten> readAsWritten(std::string_view data) {
  RecordReader reader(data, kPuzzleFile);
  ReadAsWritten read;
  try {
    readRecord(reader, read.record);
  } catch (const FatalError&) {
    return std::nullopt;
  }
  // The same check by which findRecords marks a record as written when it has to go field by
  // field.
  if (!reader.recordLine(TextCase::kUpper).ends_with(",\"\"\r\n")) return std::nullopt;
  read.size = reader.position();
  return read;
}

// A line is found at once exactly where the reader, field by field, reads it as written,
// with the same values: for written lines and every line one byte away from them.
TEST(WrittenRecord, FoundExactlyWhereTheReaderReadsALineAsWritten) {
  const std::string full = rec("ABCDEFGHI", "JKLMNOPQR", "STUVWXYZ0", std::string(40, 'C').c_str(),
                               std::string(40, 'R').c_str(), "16383") +
                           "\r\n";
  // The length of the 256-byte line adds up as 237 for the quoted 235 letters, 12 for four empty
  // texts with their commas, 2 for the comma and number, 3 for the trailing text and 2 for the
  // line end.
  const std::string lines[] = {
      full,
      rec("", "", "", "", "", "1") + "\r\n",
      rec("  STAND  ", "", "", "A WAY, OF SAYING YES", "\xE1\x80,\r\n", "0") + "\r\n",
      rec("", "", "", "", "", "1234567") + "\r\n",
      // 256 bytes, the longest found at once, and 257
      rec(std::string(235, 'L').c_str(), "", "", "", "", "2") + "\r\n",
      rec(std::string(236, 'L').c_str(), "", "", "", "", "2") + "\r\n",
  };
  // What may follow the line: nothing, or another record that would not be read so.
  const std::string after[] = {"", "\"abc\",\"\",\"\",\"\",\"\",01,\"x\"\r\n"};
  const char changes[] = {'"', ',', '\r', '\n', ' ', 'a', 'z', 'Z', '0', '9', '\xFF'};
  std::vector<std::string> tried;
  for (const std::string& line : lines) {
    for (const std::string& next : after) tried.push_back(line + next);
    // Runs one past the last byte so that a byte is also inserted after the line end. Each
    // position is tried with its byte removed, with a byte put in front of it and with the byte
    // replaced.
    for (std::size_t at = 0; at <= line.size(); ++at) {
      if (at < line.size()) tried.push_back(line.substr(0, at) + line.substr(at + 1));
      for (const char c : changes) {
        tried.push_back(line.substr(0, at) + c + line.substr(at));
        if (at < line.size()) tried.push_back(line.substr(0, at) + c + line.substr(at + 1));
      }
    }
  }
  int found = 0;
  for (const std::string& data : tried) {
    const std::optional<WrittenRecord> written = writtenRecordAt(data);
    const std::optional<ReadAsWritten> read = readAsWritten(data);
    // A longer line may well be as written, yet the quick finder must decline it; findRecords then
    // leaves it to the reader.
    const bool expected = read && read->size <= kLongestWrittenRecord;
    // This has to stop the test on a mismatch, since the checks below use the reader's result
    // whenever the finder returned one.
    ASSERT_EQ(written.has_value(), expected) << ::testing::PrintToString(data);
    if (!written) continue;
    ++found;
    EXPECT_EQ(written->texts, viewsOf(read->record)) << ::testing::PrintToString(data);
    EXPECT_EQ(written->number, read->record.number) << ::testing::PrintToString(data);
    EXPECT_EQ(written->size, read->size) << ::testing::PrintToString(data);
  }
  // Without this, a finder and a reader that both rejected everything would agree and pass.
  EXPECT_GT(found, 100);  // the written lines, and many a change within a text
}

// The range is judged after rounding: -0.5 becomes 0 and is accepted, while 16383.5 goes to the
// even 16384 and is refused.
TEST(SlotCount, RoundedHalvesToEven) {
  const struct {
    float count;
    int slots;  // -1: out of range
  } cases[] = {{0, 0},      {20, 20},       {2.5f, 2},         {3.5f, 4},
               {0.5f, 0},   {-0.4f, 0},     {-0.5f, 0},        {-0.6f, -1},
               {-1, -1},    {16383, 16383}, {16383.4f, 16383}, {16383.5f, -1},
               {16384, -1}, {3e38f, -1}};
  for (const auto& c : cases) {
    if (c.slots < 0) {
      EXPECT_EQ(failureOf([&] { SlotCount::of(c.count); }), "Subscript out of range") << c.count;
    } else {
      EXPECT_EQ(SlotCount::of(c.count).slots(), c.slots) << c.count;
      // The count is kept unrounded, because endsTheRun compares it exactly: 2.5 gives two slots,
      // but only a record numbered 2.5 ends the run.
      EXPECT_EQ(SlotCount::of(c.count).value(), c.count);
    }
  }
}

// A block's bytes are found among the characters of a line just as each byte alone.
TEST(AllowedCharacters, ABlockAtOnceAsEachByteAlone) {
  for (int first = 0; first < 256; first += blocks::kSize) {
    blocks::Block block;
    // Successive blocks carry successive byte values, so the loop covers 0 to 255, including those
    // that are negative as a signed char.
    for (std::size_t k = 0; k < blocks::kSize; ++k) block[k] = static_cast<std::uint8_t>(first + k);
    const blocks::Mask allowed = isAllowedCharacter(block);
    for (std::size_t k = 0; k < blocks::kSize; ++k) {
      const char c = static_cast<char>(first + static_cast<int>(k));
      // Only zero or nonzero matters in a mask element, so it is turned into a bool before the
      // comparison.
      EXPECT_EQ(allowed[k] != 0, isAllowedCharacter(c)) << first + static_cast<int>(k);
    }
  }
}

TEST(PuzzleRecord, EmptyMeansThreeEmptyLines) {
  // Clue, response and number are all filled in, so a test for emptiness that looked at them would
  // fail here.
  EXPECT_TRUE(isEmpty(PuzzleRecord{"", "", "", "A CLUE", "A RESPONSE", 4}));
  EXPECT_FALSE(isEmpty(PuzzleRecord{"", " ", "", "", "", 1}));  // a line of blanks is filled
  EXPECT_FALSE(isEmpty(PuzzleRecord{"", "", "X", "", "", 1}));
}

}  // namespace
}  // namespace vrxu

/*
 * Checks how a puzzle file is read, judged and rewritten, largely by comparing the bytes written
 * with those of reference(), a plain second way to the same result. Tests on the Run fixture work
 * on a folder: runOver() opens a run, store() notes in stored_ what changed, and save() holds the
 * written file against reference(). The PuzzleFile tests build a file in memory with fileOf() and
 * look at copying, faults and line numbers. The last tests cover slot rounding and empty records.
 */
#include "puzzles/puzzle_file.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_run.h"
#include "records/game_files.h"
#include "records/record_reader.h"
#include "test_support/failing_file_system.h"
#include "test_support/fatal.h"
#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::FailingFileSystem;
using testing::failureOf;
using testing::GameFolder;
using Lines = std::vector<std::string>;

std::string rec(const std::string& l1, const std::string& l2, const std::string& l3,
                const std::string& clue, const std::string& response, const std::string& number,
                const std::string& trailing = "") {
  return GameFolder::record(l1, l2, l3, clue, response, number, trailing);
}

// The copy goes by length, so zero bytes inside a text survive. The buffer has one byte more than
// size tells, so an empty text still has storage.
FileBytes bytesOf(const std::string& text) {
  FileBytes bytes;
  bytes.storage.reset(new char[text.size() + 1]);
  text.copy(bytes.storage.get(), text.size());
  bytes.size = text.size();
  return bytes;
}

PuzzleFile fileOf(const std::string& text, int slots) {
  return PuzzleFile(bytesOf(text), SlotCount::of(static_cast<float>(slots)));
}

// What the next version must be whichever lines were copied as they stand: the records
// read one after another by the reader, each written from its values (those the run
// did not store cut to the limits), the values a run stored, blank records after the
// last record.
std::string reference(const std::string& before, int slots, int walked,
                      const std::map<int, PuzzleRecord>& stored) {
  StringSink sink;
  RecordWriter out(sink);
  RecordReader reader(before, kPuzzleFile);
  for (int k = 1; k <= slots; ++k) {
    if (reader.atEnd()) {
      writeBlankRecord(out, k);
      continue;
    }
    // The record is read even when a stored one will replace it, as the reader reaches record k +
    // 1 only by consuming all seven fields of record k.
    PuzzleRecord record;
    for (std::string* text : textsOf(record)) reader.readText(*text);
    record.number = reader.readNumber();
    reader.skipText();
    if (const auto entered = stored.find(k); entered != stored.end()) record = entered->second;
    // Slots up to `walked` were received by the run and keep their full texts, and so do stored
    // ones; the rest count as carried over. With walked 2, an 11 character line in slot 3 is cut
    // to 9.
    if (k > walked && stored.find(k) == stored.end()) cutToLimits(record);
    out.writeRecord(
        {record.line1, record.line2, record.line3, record.clue, record.response, record.number, ""},
        TextCase::kUpper);
  }
  out.flush();
  return sink.bytes;
}

// Passes no source of texts, so a slot that was only marked changed makes writeNextVersion()
// throw; the test of marked slots relies on that.
std::string nextVersionOf(const PuzzleFile& file, const NextVersion& next) {
  StringSink sink;
  RecordWriter out(sink);
  writeNextVersion(file, next, out);
  out.flush();
  return sink.bytes;
}

// A run over ZAZADE.DAT as the folder holds it, and the file it writes.
class Run : public ::testing::Test {
 protected:
  PuzzleRun runOver(int slots) {
    return openPuzzleRun(fs, SlotCount::of(static_cast<float>(slots)));
  }
  // ZAZADE.DAT saved as the run would leave it now; its lines afterwards.
  Lines save(const PuzzleRun& run) {
    // Read before the save replaces it. On a second save this is the file the first one left, its
    // texts already cut, while the run still writes from the bytes it first read. The two agree
    // only if no record over the limits is walked past as read between the saves: a 16 character
    // line cut to 9 by the first save would then be written whole by the run.
    const std::string before = folder.read(kPuzzleFile);
    run.save(fs, Backup::kNone);
    EXPECT_EQ(folder.read(kPuzzleFile),
              reference(before, run.file().slots(), run.currentSlot() - 1, stored_))
        << "not the values' bytes";
    return folder.puzzleLines();
  }
  // The run stores the next record with `values`, as an entry made them.
  bool store(PuzzleRun& run, const PuzzleRecord& values) {
    // Taken first, since run.store() moves the current slot on.
    const int slot = run.currentSlot();
    const bool changed = run.store(values);
    // Unchanged values are not noted: reference() then writes the record from the file, uncut
    // because its slot is already walked past.
    if (changed) stored_[slot] = values;
    return changed;
  }
  // Lines written for `lines` with `slots` slots, when the run stored nothing itself.
  Lines carried(const Lines& lines, int slots) {
    folder.writePuzzles(lines);
    // Several cases share one fixture, so stored values must not leak from one into the next. The
    // new run has walked past nothing, so every record is carried over and cut to the limits.
    stored_.clear();
    return save(runOver(slots));
  }

  GameFolder folder;
  FailingFileSystem fs;
  // Slot, counted from 1, to the values that took the place of the record read there.
  std::map<int, PuzzleRecord> stored_;
};

// No case stores anything, so each shows what a save alone does to a file. Expected entries are
// lines of the file and not records: a clue holding CR LF makes one record come back as two
// entries.
TEST_F(Run, RewritesTheFileWithExactlySlotCountLines) {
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
       {rec("ABCDEFGHIJKL", "", "", std::string(45, 'c'), std::string(41, 'r'), "1")},
       1,
       {rec("ABCDEFGHI", "", "", std::string(40, 'C'), std::string(40, 'R'), "1")}},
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
      {"a record whose text holds a line end reads and writes as one record",
       {"\"A\",\"\",\"\",\"C\r\nD\",\"R\",1,\"\""},
       1,
       {"\"A\",\"\",\"\",\"C", "D\",\"R\",1,\"\""}},
      {"fields spread over lines are read as the reader finds them",
       {"\"A\",\"\",\"\"", ",\"R\",1,\"\""},
       1,
       {rec("A", "", "", "", "R", "1")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(carried(c.file, c.slots), c.written) << c.what;
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

// Covers the three ways a long line can go: stored by an entry or walked past as read, it keeps
// its 12 characters, while the one in slot 3, not yet reached, is cut from 11 to 9.
TEST_F(Run, WhatTheRunStoredComesFirstAndIsNotCut) {
  folder.writePuzzles({rec("OLD", "", "", "", "", "1"), rec("ABCDEFGHIJKL", "", "", "", "", "2"),
                       rec("MNOPQRSTUVW", "", "", "", "", "3")});
  PuzzleRun run = runOver(4);
  EXPECT_TRUE(store(run, {"ABCDEFGHIJKL", "", "", "typed", "", 1}));
  run.storeAsRead();  // stored as read: its long line stays whole
  EXPECT_EQ(run.currentSlot(), 3);
  EXPECT_EQ(save(run), (Lines{rec("ABCDEFGHIJKL", "", "", "TYPED", "", "1"),
                              rec("ABCDEFGHIJKL", "", "", "", "", "2"),
                              rec("MNOPQRSTU", "", "", "", "", "3"), GameFolder::blankRecord(4)}));
}

TEST_F(Run, TheNextRecordAsTheRunSeesIt) {
  folder.writePuzzles({rec("", "", "", "a clue", "", "7"), rec("X", "", "", "", "", "2.5")});
  PuzzleRun run = runOver(5);
  EXPECT_EQ(run.file().slots(), 5);
  EXPECT_EQ(run.slotCount().value(), 5.0f);
  ASSERT_TRUE(run.moreToRead());
  EXPECT_TRUE(run.nextIsFree());
  EXPECT_EQ(run.nextNumber(), 7.0f);
  EXPECT_EQ(run.nextRecord(), (PuzzleRecord{"", "", "", "a clue", "", 7}));
  EXPECT_FALSE(store(run, run.nextRecord()));  // the same values: nothing changed
  EXPECT_FALSE(run.nextIsFree());
  EXPECT_EQ(run.nextNumber(), 2.5f);
  run.storeAsRead();
  EXPECT_FALSE(run.moreToRead());  // the end of the file
}

TEST_F(Run, NoRecordIsReadBeyondTheLastSlot) {
  // The third line could not even be read: it is never reached.
  folder.write(kPuzzleFile, rec("A", "", "", "", "", "1") + "\r\n" + rec("B", "", "", "", "", "2") +
                                "\r\n\"C\",\"");
  PuzzleRun run = runOver(2);
  run.storeAsRead();
  run.storeAsRead();
  // The current slot is 3, so this holds only if records() stops counting at the slot count.
  EXPECT_FALSE(run.moreToRead());
  EXPECT_EQ(save(run), (Lines{rec("A", "", "", "", "", "1"), rec("B", "", "", "", "", "2")}));
}

TEST_F(Run, TheFileCanBeSavedAgainAfterEveryStoreFromTheSameBytes) {
  const Lines old = {rec("", "", "", "", "", "1"), rec("B", "", "", "", "", "2"),
                     rec("", "", "", "", "", "3"), rec("longer than nine", "", "", "", "", "4")};
  folder.writePuzzles(old);
  PuzzleRun run = runOver(5);
  store(run, {"    X    ", "", "", "", "", 1});
  const Lines first = save(run);
  EXPECT_EQ(first, (Lines{rec("    X    ", "", "", "", "", "1"), old[1], old[2],
                          rec("LONGER TH", "", "", "", "", "4"), GameFolder::blankRecord(5)}));
  run.storeAsRead();
  store(run, {"    Y    ", "", "", "", "", 3});
  EXPECT_EQ(save(run),
            (Lines{first[0], old[1], rec("    Y    ", "", "", "", "", "3"), first[3], first[4]}));
  EXPECT_TRUE(run.moreToRead());  // the run goes on reading the bytes it read first
  // The file on disk already holds the cut, upper case text; the run must still offer the record
  // as first read.
  EXPECT_EQ(run.nextRecord().line1, "longer than nine");
}

// A record that cannot be read, or records read shifted, keep every run from starting:
// nothing of the file is replaced.
TEST_F(Run, AFileThatIsNotSoundIsRefusedBeforeTheFirstRecord) {
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
    int line;
  } cases[] = {
      {"an empty line after the last record", rec("A", "", "", "", "", "1") + "\r\n\r\n",
       "Input past end of file", 2},
      {"a file ending inside a record", rec("A", "", "", "", "", "1") + "\r\n\"A\",\"B\",\"C\"",
       "Input past end of file", 2},
      {"a blank line between records",
       rec("A", "", "", "", "", "1") + "\r\n\r\n" + rec("B", "", "", "", "", "2") + "\r\n",
       "Bad record number", 2},
      {"a closing quote deleted",
       rec("A", "", "", "", "", "1") + "\r\n\"B,\"\",\"\",\"\",\"\",2,\"\"\r\n" +
           rec("C", "", "", "", "", "3") + "\r\n",
       "Bad record number", 2},
  };
  for (const auto& c : cases) {
    folder.write(kPuzzleFile, c.bytes);
    const auto error = testing::fatalErrorOf([&] { runOver(5); });
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->message(), c.message) << c.what;
    EXPECT_EQ(error->fileName(), "ZAZADE.DAT") << c.what;
    EXPECT_EQ(error->line(), c.line) << c.what;
    EXPECT_EQ(folder.read(kPuzzleFile), c.bytes) << c.what;
    EXPECT_EQ(folder.fileCount(), 1) << c.what;
  }
}

// Whether a record's bytes are copied as they stand: exactly where writing its values
// gives them.
TEST(PuzzleFile, ARecordIsCopiedAsItStandsOnlyWhereItIsWhatWritingItGives) {
  // A CR LF inside quotes is part of the text and is copied; between two fields it makes the
  // record one to rewrite. The characters {`@[ are the ASCII neighbours of a to z and A to Z, so a
  // case range one off at either end shows up. The line with a zero byte gives its length, 23,
  // since a string made from the bare literal would stop at that byte.
  const struct {
    const char* what;
    std::string line;
    bool asWritten;
  } cases[] = {
      {"as written", "\"A\",\"\",\"\",\"C\",\"R\",12,\"\"\r\n", true},
      {"lower case", "\"a\",\"\",\"\",\"C\",\"R\",12,\"\"\r\n", false},
      {"zero", "\"A\",\"\",\"\",\"\",\"\",0,\"\"\r\n", true},
      {"a leading zero", "\"A\",\"\",\"\",\"\",\"\",07,\"\"\r\n", false},
      {"seven digits", "\"A\",\"\",\"\",\"\",\"\",1234567,\"\"\r\n", true},
      {"eight digits", "\"A\",\"\",\"\",\"\",\"\",12345678,\"\"\r\n", false},
      {"a fraction", "\"A\",\"\",\"\",\"\",\"\",1.5,\"\"\r\n", true},
      {"an exponent", "\"A\",\"\",\"\",\"\",\"\",1E3,\"\"\r\n", false},
      {"a blank before a number", "\"A\",\"\",\"\",\"\",\"\", 1,\"\"\r\n", false},
      {"a blank after a quote", "\"A\" ,\"\",\"\",\"\",\"\",1,\"\"\r\n", false},
      {"an unquoted text", "A,\"\",\"\",\"\",\"\",1,\"\"\r\n", false},
      {"a trailing text", "\"A\",\"\",\"\",\"\",\"\",1,\"T\"\r\n", false},
      {"line feed only", "\"A\",\"\",\"\",\"\",\"\",1,\"\"\n", false},
      {"a lone CR", "\"A\",\"\",\"\",\"\",\"\",1,\"\"\r", false},
      {"no line end at the end of data", "\"A\",\"\",\"\",\"\",\"\",1,\"\"", false},
      {"a line end inside the record", "\"A\",\"\",\"\"\r\n,\"\",\"\",1,\"\"\r\n", false},
      {"a comma and a CR LF inside a text", "\"A,\r\nB\",\"\",\"\",\"\",\"\",1,\"\"\r\n", true},
      {"bytes that stay as they are", "\"\xe9T\x7f\",\"\",\"\",\"\",\"{`@[\",1,\"\"\r\n", true},
      {"a zero byte in a text", std::string("\"A\0\",\"\",\"\",\"\",\"\",1,\"\"\r\n", 23), false},
  };
  for (const auto& c : cases) {
    const PuzzleFile file = fileOf(c.line, 1);
    ASSERT_EQ(file.records(), 1) << c.what;
    EXPECT_EQ(file.isAsWritten(1), c.asWritten) << c.what;
  }
}

// Whatever a file holds, its next version is what writing every record from the values
// the reader reads gives: for lines as written and every line one byte away from them.
TEST(PuzzleFile, TheNextVersionIsTheValuesWrittenWhateverIsCopied) {
  // Each text is exactly at its limit, 9 or 40 characters, so one character put in makes it too
  // long and it must be cut unless its slot is walked past.
  const std::string full = rec("ABCDEFGHI", "JKLMNOPQR", "STUVWXYZ0", std::string(40, 'C'),
                               std::string(40, 'R'), "16383") +
                           "\r\n";
  const std::string lines[] = {
      full,
      rec("", "", "", "", "", "2") + "\r\n",
      rec("  STAND  ", "", "", "A WAY, OF SAYING YES", "\xE1\x80,\r\n", "3") + "\r\n",
      rec("ABCDEFGHIJKL", "", "", "", "", "1234567") + "\r\n",
  };
  const char changes[] = {'"', ',', '\r', '\n', ' ', 'a', 'z', '0', '\x1a', '\0'};
  std::vector<std::string> tried;
  // A sound record behind the altered line lets a shift caused by the change reach into the next
  // record.
  const std::string after = rec("X", "", "", "", "", "9") + "\r\n";
  for (const std::string& line : lines) {
    // A line of 20 bytes gives 20 deletions, 210 insertions and 200 replacements; the place after
    // the last byte takes insertions only. A replacement can put back the byte already there, so
    // the unaltered line is tried too.
    for (std::size_t at = 0; at <= line.size(); ++at) {
      if (at < line.size()) tried.push_back(line.substr(0, at) + line.substr(at + 1) + after);
      for (const char c : changes) {
        tried.push_back(line.substr(0, at) + c + line.substr(at) + after);
        if (at < line.size()) tried.push_back(line.substr(0, at) + c + line.substr(at + 1) + after);
      }
    }
  }
  int compared = 0;
  for (const std::string& data : tried) {
    const PuzzleFile file = fileOf(data, 3);
    if (file.shift() != nullptr || file.failure()) continue;  // no run writes these
    // With 0 every record is cut to the limits, with 1 the first stays whole, and with 3 nothing
    // is cut.
    for (const int walked : {0, 1, 3}) {
      NextVersion next;
      next.walkPast(walked);
      ASSERT_EQ(nextVersionOf(file, next), reference(data, 3, walked, {}))
          << ::testing::PrintToString(data) << " walked " << walked;
    }
    ++compared;
  }
  // Guards against a test that passes because nearly every variant was skipped as unsound; each
  // variant counts once, not once per walked value.
  EXPECT_GT(compared, 500);
}

// A slot marked changed gets, as the version is written, the line of the texts then
// given for it and its own number; the other slots are written as ever. Marked, but
// with no texts to give, is a programming error.
TEST(PuzzleFile, ASlotMarkedChangedTakesTheTextsGivenAsTheVersionIsWritten) {
  const std::string one = rec("A", "", "", "", "", "1") + "\r\n";
  const std::string two = rec("b", "", "", "", "", "2") + "\r\n";
  const PuzzleFile file = fileOf(one + two + rec("C", "", "", "", "", "3") + "\r\n", 4);
  NextVersion next;
  // Two ways to change a slot: slot 3 is only marked, its texts to be asked for during the write,
  // while slot 1 gets its texts and number at once.
  next.markChanged(3);
  next.change(1, {"X", "", "", "", ""}, 1);
  std::vector<int> asked;
  StringSink sink;
  RecordWriter out(sink);
  writeNextVersion(file, next, out, [&asked](int slot) {
    asked.push_back(slot);
    // RecordTexts holds views, so what they point to must outlive the callback; string literals
    // do, a string local to it would not.
    return RecordTexts{"night", "", "", "a clue", "resp"};
  });
  out.flush();
  EXPECT_EQ(asked, std::vector<int>{3});
  EXPECT_EQ(sink.bytes, rec("X", "", "", "", "", "1") + "\r\n" + rec("B", "", "", "", "", "2") +
                            "\r\n" + rec("NIGHT", "", "", "A CLUE", "RESP", "3") + "\r\n" +
                            rec("", "", "", "", "", "4") + "\r\n");
  EXPECT_THROW(nextVersionOf(file, next), std::logic_error);
}

// The records of a file whose every record stands on lines of its own are read as the
// reader reads them one after another, whatever their blanks, quotes and line ends.
TEST(PuzzleFile, RecordsOnLinesOfTheirOwnAreReadAsTheReaderReadsThem) {
  // Line ends here are CR LF, a lone LF, a lone CR and none at the end of the data. Lone line
  // feeds before a quoted text are passed over, whereas a CR LF on a line of its own there is read
  // as a field and shifts the records.
  const std::string files[] = {
      "\"A\",\"\",\"\",\"\",\"\",1,\"\"\r\n\"B\",\"\",\"\",\"\",\"\",2,\"\"\r\n",
      "\"A\",\"\",\"\",\"\",\"\",1,\"\"\n\"B\",\"\",\"\",\"\",\"\",2,\"\"",
      "\"A\",\"\",\"\",\"\",\"\",1,\"\"\r\"B\",\"\",\"\",\"\",\"\",2,\"\"\r",
      "  \"A\" , \"\",\"\",\"\",\"\", 1 ,\"\"  \r\nB,,,,,2,\r\n",
      "\"A\",\"\",\"\",\"C\r\nD\",\"\",1,\"\"\r\n\"B\",\"\",\"\",\"\",\"\",2,\"\"\r\n\x1ajunk",
      "\"A\",\"\",\"\",\"\",\"\",1,\"\"\r\n\n\n\"B\",\"\",\"\",\"\",\"\",2,\"\"\r\n",
  };
  for (const std::string& text : files) {
    const PuzzleFile file = fileOf(text, 2);
    EXPECT_EQ(file.shift(), nullptr) << ::testing::PrintToString(text);
    EXPECT_FALSE(file.failure()) << ::testing::PrintToString(text);
    ASSERT_EQ(file.records(), 2) << ::testing::PrintToString(text);
    RecordReader reader(text, kPuzzleFile);
    for (int slot = 1; slot <= 2; ++slot) {
      PuzzleRecord read;
      for (std::string* t : textsOf(read)) reader.readText(*t);
      read.number = reader.readNumber();
      reader.skipText();
      EXPECT_EQ(file.values(slot), read) << ::testing::PrintToString(text) << " slot " << slot;
    }
  }
}

// A plain copy of four values of a FileFault, so that cases can list expected faults as literals;
// a fault tied to no slot keeps slot 0.
struct Fault {
  FileFault::Kind kind;
  int line;
  int slot = 0;
  // What is counted depends on the kind: fields found on a line (8 or 6), records missing (two
  // records for four slots give 2), zero bytes, or the bytes from the Ctrl-Z on, so Ctrl-Z and
  // junk give 5.
  std::size_t count = 0;
  bool operator==(const Fault&) const = default;
};

std::vector<Fault> faultsOf(const std::string& text, int slots) {
  std::vector<Fault> faults;
  const PuzzleFile file = fileOf(text, slots);
  for (const FileFault& f : file.faults()) {
    faults.push_back({f.kind, f.line, f.slot, f.count});
  }
  return faults;
}

TEST(PuzzleFile, WhatIsWrongWithAFileIsFoundByLine) {
  using K = FileFault::Kind;
  const std::string a = "\"A\",\"\",\"\",\"\",\"\",1,\"\"\r\n";
  const std::string b = "\"B\",\"\",\"\",\"\",\"\",2,\"\"\r\n";
  const std::string c = "\"C\",\"\",\"\",\"\",\"\",3,\"\"\r\n";
  const std::string noQuote = "\"B,\"\",\"\",\"\",\"\",2,\"\"\r\n";
  const std::string eight = "\"B\",\"\",\"\",\"\",\"\",\"X\",2,\"\"\r\n";
  const std::string six = "\"B\",\"\",\"\",\"\",2,\"\"\r\n";
  const struct {
    const char* what;
    std::string text;
    int slots;
    std::vector<Fault> faults;
  } cases[] = {
      {"sound", a + b + c, 3, {}},
      {"a blank line read as a field", a + "\r\n" + b + c, 3, {{K::kBlankLineReadAsField, 2, 2}}},
      {"blanks on a line read as a field",
       a + "   \r\n" + b + c,
       3,
       {{K::kBlankLineReadAsField, 2, 2}}},
      {"a lone LF before a first text holding a comma",
       a + "\n\"B,X\",\"\",\"\",\"\",\"\",2,\"\"\r\n" + c,
       3,
       {{K::kLineFeedBeforeRecord, 3, 2}}},
      {"a closing quote missing", a + noQuote + c, 3, {{K::kQuoteMissing, 2, 2}}},
      {"a quote too many",
       a + "\"B\"\",\"\",\"\",\"\",\"\",2,\"\"\r\n" + c,
       3,
       {{K::kQuoteMissing, 2, 2}}},
      {"eight fields", a + eight + c, 3, {{K::kNotOneRecord, 2, 2, 8}}},
      {"six fields", a + six + c, 3, {{K::kNotOneRecord, 2, 2, 6}}},
      {"a blank line read as the last field of a line of six",
       a + six + "\r\n" + c,
       3,
       {{K::kBlankLineReadAsField, 3, 2, 6}}},
      {"broken in five places: each is found",
       a + "\r\n" + noQuote + eight + "\r\n" + six + "\r\n" + c,
       9,
       {{K::kBlankLineReadAsField, 2, 2},
        {K::kQuoteMissing, 3, 2},
        {K::kNotOneRecord, 4, 3, 8},
        {K::kBlankLineReadAsField, 5, 4},
        {K::kBlankLineReadAsField, 7, 4, 6},
        {K::kMissingRecords, 9, 0, 5}}},
      {"blank lines passed over",
       a + "\n" + b + c + "\r\n \r\n",
       3,
       {{K::kBlankLines, 2}, {K::kBlankLines, 5}}},
      {"records beyond the slot count", a + b + c, 2, {{K::kBeyondSlotCount, 3}}},
      {"fewer records than slots", a + b, 4, {{K::kMissingRecords, 3, 0, 2}}},
      {"data after a Ctrl-Z", a + b + "\x1a" + "junk", 2, {{K::kDataAfterEnd, 3, 0, 5}}},
      {"a Ctrl-Z at the end", a + b + "\x1a", 2, {{K::kEndAfterData, 3}}},
      {"zero bytes",
       std::string("\"A\0\0\",\"\",\"\",\"\",\"\",1,\"\"\r\n", 24),
       1,
       {{K::kZeroBytes, 1, 0, 2}}},
      {"no slots", a, 0, {{K::kBeyondSlotCount, 1}}},
  };
  for (const auto& each : cases) {
    const std::vector<Fault> found = faultsOf(each.text, each.slots);
    // Compared apart because it prints both counts on failure; the comparison of the lists, which
    // also checks the order, tells only true or false.
    EXPECT_EQ(found.size(), each.faults.size()) << each.what;
    EXPECT_TRUE(found == each.faults) << each.what;
  }
}

TEST(PuzzleFile, TheFirstShiftIsWhatARunMeets) {
  const std::string a = "\"A\",\"\",\"\",\"\",\"\",1,\"\"\r\n";
  const PuzzleFile file = fileOf(a + a + "\r\n" + a + "\"B,\"\",\"\",\"\",\"\",4,\"\"\r\n", 5);
  ASSERT_NE(file.shift(), nullptr);
  EXPECT_EQ(file.shift()->line, 3);
  const auto error = testing::fatalErrorOf([&] { file.requireSound(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(errorLine(*error),
            "vrxu: ZAZADE.DAT:3: Bad record number: the line is blank, and its line end ends a "
            "field: it is read as line 1 of slot 3, and the records from here on shifted; vrxu "
            "--check says how to mend it");
}

TEST(SlotCount, RoundedHalvesToEven) {
  // The range applies to the rounded value: -0.5 rounds to 0 and passes, -0.6 rounds to -1 and
  // fails, and 16383.5 goes to the even 16384, one too many. A count such as 3e38 fits no int, so
  // it has to be refused before any conversion to one.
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
      // value() keeps the count unrounded, and endsTheRun() compares with it exactly: a count of
      // 2.5 gives 2 slots, but only a record numbered 2.5 ends the run.
      EXPECT_EQ(SlotCount::of(c.count).value(), c.count);
    }
  }
}

TEST(PuzzleRecord, EmptyMeansThreeEmptyLines) {
  EXPECT_TRUE(isEmpty(PuzzleRecord{"", "", "", "A CLUE", "A RESPONSE", 4}));
  EXPECT_FALSE(isEmpty(PuzzleRecord{"", " ", "", "", "", 1}));  // a line of blanks is filled
  EXPECT_FALSE(isEmpty(PuzzleRecord{"", "", "X", "", "", 1}));
}

}  // namespace
}  // namespace vrxu

#include "inspect/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "inspect/statuses.h"
#include "maintenance/puzzle_runs.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_run.h"
#include "records/file_bytes.h"
#include "records/record_line.h"
#include "shell/editor.h"
#include "test_support/editor_screen.h"
#include "test_support/game_folder.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::GameFolder;
using testing::ScriptedTerminal;
using Lines = std::vector<std::string>;

const std::string kGoodState = "1,0,\"PLAYER\",3,0,0,0\r\n";
const std::string kGood = "\"  STAND  \",\"\",\"\",\"CLUE\",\"RESP\",1,\"\"\r\n";
const std::string kFree2 = "\"\",\"\",\"\",\"\",\"\",2,\"\"\r\n";
const std::string kFree3 = "\"\",\"\",\"\",\"\",\"\",3,\"\"\r\n";
const std::string kHelp = "0,\"Help\"\r\n";

struct Checked {
  Lines lines;
  std::string err;
  int status;
};

Checked checkFolder() {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  const int status = checkGameFolder(fs, out, err);
  Lines lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return {lines, err.str(), status};
}

Checked check(const std::string& used, const std::string& puzzles, const std::string& help) {
  GameFolder folder;
  folder.write("USED.DAT", used);
  folder.write("ZAZADE.DAT", puzzles);
  folder.write("VRXHU.DAT", help);
  const Checked checked = checkFolder();
  EXPECT_EQ(folder.read("USED.DAT"), used) << "changed a file";
  EXPECT_EQ(folder.read("ZAZADE.DAT"), puzzles) << "changed a file";
  EXPECT_EQ(folder.fileCount(), 3);
  return checked;
}

// Files as players and other tools leave them, and what --check says of each.
struct HandEdited {
  const char* what;
  std::string used;
  std::string puzzles;
  std::string help;
  Lines lines;
};

const std::vector<HandEdited>& handEditedFiles() {
  static const std::vector<HandEdited> files = {
      {"as the editor writes them", kGoodState, kGood + kFree2 + kFree3, kHelp, {}},
      {"a record that cannot be read",
       kGoodState,
       kGood + kFree2 + "\"A\",\"B\"",
       kHelp,
       {"ZAZADE.DAT:3: error: Input past end of file: the next run stops with this report "
        "before the first puzzle"}},
      {"an empty line after a file shorter than the slot count",
       kGoodState,
       kGood + "\r\n",
       kHelp,
       {"ZAZADE.DAT:2: error: Input past end of file: the next run stops with this report "
        "before the first puzzle"}},
      {"records beyond the slot count",
       kGoodState,
       kGood + kFree2 + kFree3 + kFree3,
       kHelp,
       {"ZAZADE.DAT:4: warning: the records from here on lie beyond the last of the 3 slots: "
        "dropped at the next run"}},
      {"fewer records than slots",
       kGoodState,
       kGood,
       kHelp,
       {"ZAZADE.DAT:2: warning: 3 slots, and the file holds 1 record: slots 2 to 3 get blank "
        "records at the next run"}},
      {"long texts, lower case, marks, quotes, control codes",
       kGoodState,
       kFree2 + "\"abcdefghijkl\",\"A;B\",\"\",\"" + std::string(41, 'C') +
           "\",say 'hi',2,\"\"\r\n" + "\"Z\",\"\",\"\",\"X\x0cY\",\"\",3,\"\"\r\n",
       kHelp,
       {"ZAZADE.DAT:1: note: the record carries the number 2, not 1: the puzzle screen shows it",
        "ZAZADE.DAT:2: warning: line 1 is 12 characters: kept whole by a run that walks past "
        "slot 2, cut to 9 when a run carries it over after an n",
        "ZAZADE.DAT:2: warning: the clue is 41 characters: kept whole by a run that walks past "
        "slot 2, cut to 40 when a run carries it over after an n",
        "ZAZADE.DAT:2: warning: lower-case letters in line 1 and the response: written in upper "
        "case",
        "ZAZADE.DAT:2: note: line 2 holds \";\", which no key of a puzzle line can type: shown as "
        "stored, kept unless retyped",
        "ZAZADE.DAT:3: note: the clue holds \"\\x0C\", which no key of a clue or a response can "
        "type: shown as stored, kept unless retyped"}},
      {"lines ended by LF only, a wrong slot number, a trailing text",
       kGoodState,
       "\"A\",\"\",\"\",\"\",\"\",1,\"x\"\r\n\"\",\"\",\"\",\"\",\"\",7,\"\"\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:1: warning: the trailing text \"x\" is written empty",
        "ZAZADE.DAT:2: warning: the record is ended by LF alone: written with CR LF",
        "ZAZADE.DAT:2: note: the record carries the number 7, not 2: the puzzle screen shows it"}},
      {"a number in another form, a record over several lines",
       kGoodState,
       "\"A\",\"\",\"\",\"\",\"\",01,\"\"\r\n\"\",\"\",\"\"\r\n,\"\",2,\"\"\r\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:1: warning: the number is written \"01\": read as 1 and written so",
        "ZAZADE.DAT:2: warning: the record stands on lines 2 to 3: written on one line"}},
      {"a slot number typed with a letter O",
       "1,0,\"P\",20,0,0,0\r\n",
       [] {
         std::string file;
         for (int n = 1; n <= 20; ++n) {
           file += "\"\",\"\",\"\",\"\",\"\"," + (n == 10 ? std::string("1O") : std::to_string(n)) +
                   ",\"\"\r\n";
         }
         return file;
       }(),
       kHelp,
       {"ZAZADE.DAT:10: warning: the number is written \"1O\": read as 1 and written so",
        "ZAZADE.DAT:10: note: the record carries the number 1, not 10: the puzzle screen shows "
        "it"}},
      {"a double quote missing",
       kGoodState,
       kGood + "\"  HALF  ,\"\",\"\",\"CLUE\",\"RESP\",2,\"\"\r\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:2: error: a double quote is probably missing, or one too many: the fields of "
        "slot 2 and the records after it are read shifted; put back the missing double quote, or "
        "take out the one too many: until then no run or import writes "
        "the file"}},
      {"a record that does not fill its line: one finding, and the check goes on at the next line",
       kGoodState,
       kGood + "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",2,\"\"\r\n" + kFree3 + "\"X\",\r\n",
       kHelp,
       {"ZAZADE.DAT:2: error: the record of slot 2 does not fill its line (it holds 8 fields, "
        "not 7): the records from here on are read shifted; make the line one record of seven "
        "fields: until then no run or import writes the file",
        "ZAZADE.DAT:4: warning: the records from here on lie beyond the last of the 3 slots: "
        "dropped at the next run"}},
      {"broken in three places: each is found in one pass, and what else there is",
       "1,0,\"P\",6,0,0,0\r\n",
       kGood + "\r\n" + "\"B,\"\",\"\",\"\",\"\",2,\"\"\r\n" +
           "\"c\",\"\",\"\",\"\",\"\",3,\"\"\r\n" + "\"D\",\"\",\"\",\"\",\"\",4\r\n" +
           "\"E\",\"\",\"\",\"\",\"\",5,\"\"\r\n",
       kHelp,
       {"ZAZADE.DAT:2: error: the line is blank, and its line end ends a field: it is read as "
        "line 1 of slot 2, and the records from here on shifted; remove the blank line: until "
        "then no run or import writes the file",
        "ZAZADE.DAT:3: error: a double quote is probably missing, or one too many: the fields of "
        "slot 2 and the records after it are read shifted; put back the missing double quote, or "
        "take out the one too many: until then no run or import writes "
        "the file",
        "ZAZADE.DAT:4: warning: lower-case letters in line 1: written in upper case",
        "ZAZADE.DAT:5: error: the record of slot 4 does not fill its line (it holds 6 fields, "
        "not 7): the records from here on are read shifted; make the line one record of seven "
        "fields: until then no run or import writes the file",
        "ZAZADE.DAT:7: warning: 6 slots, and the file holds 5 records: slot 6 gets a blank record "
        "at the next run"}},
      {"a clue that holds a line end",
       kGoodState,
       "\"  STAND  \",\"\",\"\",\"CLUE\r\nMORE\",\"RESP\",1,\"\"\r\n" + kFree2 + kFree3,
       kHelp,
       {"ZAZADE.DAT:1: note: the clue holds \"\\x0D\\x0A\", which no key of a clue or a response "
        "can type: shown as stored, kept unless retyped"}},
      {"a long line in slot 1, which every run walks past and none carries over",
       kGoodState,
       "\"ABCDEFGHIJKL\",\"\",\"\",\"CLUE\",\"RESP\",1,\"\"\r\n" + kFree2 + kFree3,
       kHelp,
       {}},
      {"a blank line between records, which the reader takes as a field",
       kGoodState,
       kGood + "  \r\n" + kFree2 + kFree3,
       kHelp,
       {"ZAZADE.DAT:2: error: the line is blank, and its line end ends a field: it is read as "
        "line 1 of slot 2, and the records from here on shifted; remove the blank line: until "
        "then no run or import writes the file"}},
      {"a line feed alone before a record whose first text holds a comma",
       kGoodState,
       kGood + "\n\"A,B\",\"\",\"\",\"\",\"\",2,\"\"\r\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:3: error: a line feed alone before the record of slot 2 makes its first "
        "field read without its double quotes, and the records from here on shifted; remove the "
        "blank line before it, or end the line before it with CR LF: "
        "until then no run or import writes the file"}},
      {"blank lines the reader passes over: LF alone before a record, and at the end",
       kGoodState,
       kGood + "\n" + kFree2 + kFree3 + "\r\n \r\n",
       kHelp,
       {"ZAZADE.DAT:2: warning: a blank line: dropped at the next run",
        "ZAZADE.DAT:5: warning: lines 5 to 6 are blank: dropped at the next run"}},
      {"a free slot that holds a clue",
       kGoodState,
       kGood + "\"\",\"\",\"\",\"A CLUE\",\"\",2,\"\"\r\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:2: note: slot 2 is free (its three lines are empty) but holds a clue or a "
        "response: the game counts it as free, and an add run offers it"}},
      {"a record numbered like the slot count ends the run",
       kGoodState,
       kGood +
           "\"B\",\"\",\"\",\"\",\"\",3,\"\"\r\n\"abcdefghijkl\",\"\",\"\",\"\",\"\",3,\"\"\r\n",
       kHelp,
       {"ZAZADE.DAT:2: note: the record carries the number 3, not 2: the puzzle screen shows "
        "it, and a run ends after it (the slots after it are carried over)",
        "ZAZADE.DAT:3: warning: line 1 is 12 characters: cut to 9 at the next run",
        "ZAZADE.DAT:3: warning: lower-case letters in line 1: written in upper case"}},
      {"a Ctrl-Z and what follows it",
       kGoodState,
       kGood + kFree2 + kFree3 + "\x1ajunk\r\n",
       kHelp,
       {"ZAZADE.DAT:4: warning: a Ctrl-Z ends the data here: the 7 bytes from it on are dropped "
        "at the next run"}},
      {"a slot count that is no number",
       "1,0,\"P\",twenty,0,0,0\r\n",
       kGood,
       kHelp,
       {"USED.DAT:1: error: Subscript out of range: the slot count, its fourth value, is "
        "\"twenty\", not a number: the editor stops at start"}},
      {"a slot count out of range, on the line where it stands",
       "1,0,\"P\"\r\n16384,0,0,0\r\n",
       kGood,
       kHelp,
       {"USED.DAT:2: error: Subscript out of range: the slot count, its fourth value, is 16384, "
        "not 0 to 16383: the editor stops at start"}},
      {"a game state that ends early",
       "x,1,\"P\",3\r\n",
       kGood + kFree2 + kFree3,
       kHelp,
       {"USED.DAT:1: error: Input past end of file: the editor stops at start"}},
      {"values that are no numbers, in other forms, over several lines, and more of them",
       "x,01\r\n\"P\",3,0,0,0,8,9\n",
       kGood + kFree2 + kFree3,
       kHelp,
       {"USED.DAT:1: warning: the first value is \"x\", not a number: written as 0",
        "USED.DAT:1: warning: the user puzzle position, its second value is written \"01\": "
        "written as 1",
        "USED.DAT:1: warning: the seven values stand on lines 1 to 2: written on one line",
        "USED.DAT:2: warning: what follows the seventh value is dropped when the editor writes "
        "the file"}},
      {"a game state with zero bytes and a Ctrl-Z",
       std::string("1,0,\"P\",3,0,0,0\r\n\x1a", 18) + std::string("\0", 1),
       kGood + kFree2 + kFree3,
       kHelp,
       {"USED.DAT:2: warning: a Ctrl-Z ends the data here: the 2 bytes from it on are dropped at "
        "the next run"}},
      {"help that ends with an empty line",
       kGoodState,
       kGood + kFree2 + kFree3,
       kHelp + "\r\n",
       {"VRXHU.DAT:2: error: Input past end of file: the help stops with this report"}},
  };
  return files;
}

// Every byte that a puzzle line does not take is noted wherever it stands in a line.
TEST(Check, EveryByteALineDoesNotTakeIsNoted) {
  for (int c = 1; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    if (byte == '"' || byte == kEndOfData) continue;  // these end the text, or the data
    const std::string line = std::string("A") + byte + "B";
    const Checked checked = check(
        kGoodState, "\"" + line + "\",\"\",\"\",\"\",\"\",1,\"\"\r\n" + kFree2 + kFree3, kHelp);
    const bool noted =
        std::any_of(checked.lines.begin(), checked.lines.end(), [](const std::string& finding) {
          return finding.find(": note: line 1 holds") != std::string::npos;
        });
    EXPECT_EQ(noted, !isAllowedCharacter(upperCaseOf(byte))) << c;
  }
}

// The findings, then the line that counts them by weight.
Lines withTally(Lines findings) {
  int counts[3] = {0, 0, 0};
  const char* const weights[3] = {": error: ", ": warning: ", ": note: "};
  for (const std::string& line : findings) {
    for (int w = 0; w < 3; ++w) counts[w] += line.find(weights[w]) != std::string::npos;
  }
  std::string tally;
  const char* const names[3][2] = {{"error", "errors"}, {"warning", "warnings"}, {"note", "notes"}};
  for (int w = 0; w < 3; ++w) {
    if (counts[w] == 0) continue;
    if (!tally.empty()) tally += ", ";
    tally += std::to_string(counts[w]) + " " + names[w][counts[w] == 1 ? 0 : 1];
  }
  if (!tally.empty()) findings.push_back(tally);
  return findings;
}

TEST(Check, HandEditedFiles) {
  for (const HandEdited& c : handEditedFiles()) {
    const Checked checked = check(c.used, c.puzzles, c.help);
    EXPECT_EQ(checked.lines, withTally(c.lines)) << c.what;
    EXPECT_EQ(checked.status, c.lines.empty() ? kStatusDone : kStatusFindings) << c.what;
    EXPECT_EQ(checked.err, "") << c.what;
  }
}

// The lines of the old file whose record a run wrote otherwise: the line of each such
// record's first field, and of the first record it dropped or of the end where it
// added blank records.
std::set<int> changedLines(const std::string& before, const std::string& after, int slots) {
  FileBytes bytes;
  bytes.storage.reset(new char[before.size() + 1]);
  std::copy(before.begin(), before.end(), bytes.storage.get());
  bytes.size = before.size();
  const PuzzleFile old(std::move(bytes), SlotCount::of(static_cast<float>(slots)));
  const std::string_view file = old.bytes().view();
  const LineNumbers lines(file);
  std::vector<std::string_view> written;
  for (std::size_t from = 0; from < after.size();) {
    const std::size_t end = after.find("\"\"\r\n", from) + 4;  // the end of every line written
    written.push_back(std::string_view(after).substr(from, end - from));
    from = end;
  }
  std::set<int> changed;
  // The first of the lines between two records, or after the last, that hold only
  // blanks: the written file has none.
  const auto blankLinesBetween = [&](std::size_t previousEnd, int nextLine) {
    const int previousLine = previousEnd == 0 ? 0 : lines.of(previousEnd - 1);
    if (previousLine + 1 < nextLine) changed.insert(previousLine + 1);
  };
  for (int slot = 1; slot <= old.records(); ++slot) {
    const std::size_t start = old.record(slot).start;
    const std::size_t end = old.record(slot).end;
    const std::size_t first = std::min(file.find_first_not_of(" \r\n", start), end);
    blankLinesBetween(start, lines.of(first));
    if (file.substr(first, end - first) != written[static_cast<std::size_t>(slot - 1)]) {
      changed.insert(lines.of(first));
    }
  }
  const std::size_t data = std::min(file.find('\x1a'), file.size());
  const std::size_t rest = file.find_first_not_of(" \r\n", old.endOfRecords());
  if (rest >= data && old.endOfRecords() < data) {
    blankLinesBetween(old.endOfRecords(), lines.of(data - 1) + 1);
  }
  if (rest < data) changed.insert(lines.of(rest));            // records dropped
  if (old.records() < slots) changed.insert(lines.of(data));  // blank records added
  if (data < file.size()) changed.insert(lines.of(data));     // what follows a Ctrl-Z dropped
  return changed;
}

// What --check says the next run changes is what runs do: for every hand-edited file
// of the table, the lines of its errors and warnings are the lines that a run walking
// past every slot, or one that ends at its first puzzle, changes.
TEST(Check, WhatItForecastsIsWhatTheRunsDo) {
  const std::string clean = "1,0,\"P\",5,0,0,0\r\n";
  auto rec = [](const std::string& line1, int number, const std::string& clue = "",
                const std::string& rest = ",\"\"\r\n") {
    return "\"" + line1 + "\",\"\",\"\",\"" + clue + "\",\"\"," + std::to_string(number) + rest;
  };
  const std::string files[] = {
      rec("A", 1) + rec("", 2) + rec("abcdefghijkl", 3) + rec("D", 4, std::string(45, 'x')) +
          rec("", 5),
      rec("A", 1) + rec("lower", 2) + rec("C", 3, "", ",\"trail\"\r\n") + rec("", 4) + rec("E", 5),
      rec("A", 1) + rec("B", 2, "", ",\"\"\n") + rec("", 3) +
          "\"C\",\"\",\"\",\"\",\"\",1O,\"\"\r\n" + rec("", 5),
      rec("", 1) + rec("B", 5) + rec("abcdefghijkl", 3) + rec("", 4) + rec("E", 5),
      rec("A", 1) + rec("", 2) + rec("C", 3),
      rec("A", 1) + rec("", 2) + rec("C", 3) + rec("D", 4) + rec("", 5) + rec("F", 6) + rec("G", 7),
      rec("A", 1) + rec("b", 2) + "\"  X \" , \"\" ,\"\",\"\",\"\", 3 ,\"\"\r\n" + rec("", 4) +
          rec("E", 5),
  };
  struct Run {
    const char* what;
    void (*run)(Console&, const GameState&, FileSystem&);
    Lines keys;
  };
  Lines walkingPast;
  for (int i = 0; i < 10; ++i) walkingPast.insert(walkingPast.end(), {"n", "y"});
  const Run runs[] = {
      {"a change run past every slot", changePuzzles, walkingPast},
      {"a change run that ends at its first puzzle", changePuzzles, {"n", "n"}},
      {"an add run that ends at its first puzzle", addPuzzles, {"\r", "\r", "\r", "\r", "\r", "n"}},
  };
  std::vector<std::pair<std::string, std::string>> folders;  // USED.DAT, ZAZADE.DAT
  for (const std::string& file : files) folders.emplace_back(clean, file);
  for (const HandEdited& edited : handEditedFiles()) {
    folders.emplace_back(edited.used, edited.puzzles);
  }
  // And the files above with a few bytes changed, as a player's slip might change them
  // (the same ones every time): such files found the faults that the table above names.
  std::mt19937 random(12345);
  const std::string slips[] = {
      "\"", ",",  "\r\n", "\n",   "\r",       " ",          "a",
      "0",  "1O", "\"\"", "\x1a", "12345678", "abcdefghij", std::string(41, 'Q')};
  for (int n = 0; n < 400; ++n) {
    std::string file = files[random() % std::size(files)];
    for (int change = 0, changes = 1 + static_cast<int>(random() % 3); change < changes; ++change) {
      const std::size_t at = random() % (file.size() + 1);
      const std::string& slip = slips[random() % std::size(slips)];
      if (random() % 2 == 0) {
        file.insert(at, slip);
      } else {
        file.replace(at, 1 + random() % 3, slip);
      }
    }
    folders.emplace_back(clean, file);
  }
  int compared = 0;
  for (const auto& [used, file] : folders) {
    GameFolder folder;
    folder.write("USED.DAT", used);
    folder.write("VRXHU.DAT", kHelp);
    folder.write("ZAZADE.DAT", file);
    SystemFileSystem fs;
    GameState state;
    try {
      state = loadGameState(fs);
      openPuzzleRun(fs, state.slotCount);
    } catch (const FatalError&) {
      continue;  // no run takes these files: --check says why, and the runs say so too
    }
    std::set<int> forecast;
    const Lines findings = checkFolder().lines;
    // Where the records stop lining up with the lines, --check says that the run reads
    // them shifted, and checks each line after it alone: no forecast line by line.
    if (std::any_of(findings.begin(), findings.end(), [](const std::string& line) {
          return line.find("the records from here on shifted") != std::string::npos;
        })) {
      continue;
    }
    for (const std::string& line : findings) {
      if (line.find(": note: ") != std::string::npos) continue;
      if (line.rfind("ZAZADE.DAT:", 0) != 0) continue;
      forecast.insert(std::stoi(line.substr(11)));
    }
    std::set<int> changed;
    for (const Run& run : runs) {
      folder.write("ZAZADE.DAT", file);
      ScriptedTerminal terminal;
      terminal.pressEach(run.keys);
      Console console(terminal);
      testing::startEditorScreen(console);
      run.run(console, state, fs);
      for (const int line :
           changedLines(file, folder.read("ZAZADE.DAT"), state.slotCount.slots())) {
        changed.insert(line);
      }
    }
    EXPECT_EQ(forecast, changed) << file;
    ++compared;
  }
  EXPECT_GT(compared, 100);  // every file a run takes was compared
}

// Likewise for the game state: a finding exactly where leaving the editor rewrites
// USED.DAT otherwise than the file holds it.
TEST(Check, WhatItForecastsForTheGameStateIsWhatLeavingDoes) {
  const std::string files[] = {
      kGoodState,
      "1,0,\"PLAYER\",3,0,0,0",
      "1,0,\"PLAYER\",3,0,0,0\n",
      "1,0,PLAYER,3,0,0,0\r\n",
      " 1 , 0 ,\"PLAYER\", 3 ,0,0,0\r\n",
      "1,0,\"PLAYER\",3.0,0,0,0\r\n",
      "1,0,\"PLAYER\",3,0,0,0,extra\r\n",
      "1\r\n0\r\n\"PLAYER\"\r\n3\r\n0\r\n0\r\n0\r\n",
      "1,0,\"PLAYER\",3,0,0,0\r\n\x1a",
  };
  for (const std::string& file : files) {
    GameFolder folder;
    folder.write("USED.DAT", file);
    folder.write("ZAZADE.DAT", kGood + kFree2 + kFree3);
    folder.write("VRXHU.DAT", kHelp);
    folder.writeProgram("VRX.EXE");
    const bool foretold = !checkFolder().lines.empty();
    ScriptedTerminal terminal;
    terminal.pressWhenWaiting("x");
    Console console(terminal);
    SystemFileSystem fs;
    ASSERT_EQ(runEditor(console, fs).status, 0) << file;
    EXPECT_EQ(foretold, folder.read("USED.DAT") != file) << ::testing::PrintToString(file);
  }
}

TEST(Check, AFileThatCannotBeReadAtAll) {
  const struct {
    const char* missing;
    bool folder;  // a folder in its place
    std::string line;
  } cases[] = {
      {"USED.DAT", false, "vrxu: USED.DAT: File not found\n"},
      {"ZAZADE.DAT", false, "vrxu: ZAZADE.DAT: File not found\n"},
      {"VRXHU.DAT", false, "vrxu: VRXHU.DAT: File not found\n"},
      {"ZAZADE.DAT", true, "vrxu: ZAZADE.DAT: Path/File access error: it is a folder\n"},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    folder.write("USED.DAT", kGoodState);
    folder.write("ZAZADE.DAT", kGood + kFree2 + kFree3);
    folder.write("VRXHU.DAT", kHelp);
    ASSERT_EQ(::unlink(c.missing), 0);
    if (c.folder) {
      ASSERT_EQ(::mkdir(c.missing, 0755), 0);
    }
    const Checked checked = checkFolder();
    EXPECT_EQ(checked.status, kStatusUnreadable) << c.missing;
    EXPECT_EQ(checked.err, c.line);
    EXPECT_EQ(checked.lines, Lines{});
  }
}

TEST(Check, FilesUnderTheirOwnNames) {
  GameFolder folder;
  folder.write("used.dat", kGoodState);
  folder.write("zazade.dat", kGood);
  folder.write("vrxhu.dat", kHelp);
  const Checked checked = checkFolder();
  EXPECT_EQ(checked.status, kStatusFindings);
  EXPECT_EQ(checked.lines,
            (Lines{"zazade.dat:2: warning: 3 slots, and the file holds 1 record: slots 2 to 3 "
                   "get blank records at the next run",
                   "1 warning"}));
}

}  // namespace
}  // namespace vrxu

/*
 * Supplies contents for the game's three files in clean, odd and broken forms, each set paired
 * with the findings expected of it, and runs the check over the current folder to collect what it
 * really reports. A caller puts an entry's used, puzzles and help texts into the folder as
 * USED.DAT, ZAZADE.DAT and VRXHU.DAT, then calls checkFolder and compares its lines with the
 * entry's. Nothing here writes those files, so they must stand in the current folder first. The
 * entries are put together from a few shared records, so a change to one of these moves the line
 * numbers and counts in many findings.
 */
#include "test_support/hand_edited.h"

#include <sstream>

#include "inspect/check.h"
#include "records/file_system.h"

namespace vrxu::testing {

// The extern declarations in the included header give these constants external linkage; without
// them a const at namespace scope would be visible in this file only. The fourth value, 3, is the
// slot count that many findings rest on: with kGood alone as the puzzles, slots 2 to 3 are
// reported as missing.
const std::string kGoodState = "1,0,\"PLAYER\",3,0,0,0\r\n";
// Made to raise no finding as the first record: its number is 1, its texts are in upper case, and
// its first line is 9 characters with the blanks, just the length that the findings say a line is
// cut to.
const std::string kGood = "\"  STAND  \",\"\",\"\",\"CLUE\",\"RESP\",1,\"\"\r\n";
// Its number fits only the second place. One entry puts it first on purpose, which brings the note
// that the record carries the number 2, not 1.
const std::string kFree2 = "\"\",\"\",\"\",\"\",\"\",2,\"\"\r\n";
const std::string kFree3 = "\"\",\"\",\"\",\"\",\"\",3,\"\"\r\n";
const std::string kHelp = "0,\"Help\"\r\n";

// Works on the real file system and on whatever folder is current at the call, so a test must have
// changed to its own folder before. Both streams are strings local to the call, so no output of an
// earlier check is mixed in.
Checked checkFolder() {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  // This must run before the output is split below, as out.str() gives a copy of what has been
  // written so far.
  const int status = checkGameFolder(fs, out, err);
  Lines lines;
  std::istringstream in(out.str());
  // getline takes off the line feed, and a line feed at the very end gives no extra empty line:
  // "a\nb\n" becomes two lines. An empty line in between is kept as an empty string. The closing
  // count that the check prints is not taken out here, whereas an entry's own lines leave it out.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return {lines, err.str(), status};
}

const std::vector<HandEdited>& handEditedFiles() {
  // Built at the first call, from the constants above, which must be initialised by then.
  // Neighbouring literals are joined, so a finding ends at its comma and not at the end of a
  // source line. A hex escape takes in every hex digit after it, so the character that follows one
  // must not be a digit or a letter from a to f. Text with a zero byte needs an explicit length,
  // as a plain literal would end there: the 18 counts 15 characters, CR, LF and the Ctrl-Z, and
  // the zero byte is added apart.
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
         // Runs to 20 because this entry's game state has 20 slots; fewer records would bring a
         // further warning about missing ones.
         for (int n = 1; n <= 20; ++n) {
           file += "\"\",\"\",\"\",\"\",\"\"," + (n == 10 ? std::string("1O") : std::to_string(n)) +
                   ",\"\"\r\n";
         }
         // The lambda is called on the spot, once, while the table is built, and its result
         // becomes the entry's puzzles.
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
  // Every call gives the same table, so references into it stay good between tests, and being
  // const it cannot be changed by one test for the next.
  return files;
}

}  // namespace vrxu::testing

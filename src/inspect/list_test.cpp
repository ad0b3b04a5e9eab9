#include "inspect/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::GameFolder;

struct Listed {
  std::string out;
  std::string err;
  int status;
};

Listed list(bool all, ListForm form = ListForm::kTabs) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  const int status = listPuzzles(fs, all, form, out, err);
  return {out.str(), err.str(), status};
}

// Spelled out instead of taken from kTableHeader, so that a change to the column names, which are
// part of the table's format, fails here.
const char* const kHeader = "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n";

TEST(List, TheDemoGameFolder) {
  GameFolder folder;
  std::ifstream in(std::string(VRXU_DEMO) + "/ZAZADE.DAT", std::ios::binary);
  std::ostringstream demo;
  demo << in.rdbuf();
  folder.write("ZAZADE.DAT", demo.str());
  folder.writeGameState(20);
  const Listed listed = list(false);
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  std::istringstream lines(listed.out);
  std::string header;
  std::string first;
  std::getline(lines, header);
  std::getline(lines, first);
  EXPECT_EQ(header + "\n", kHeader);
  EXPECT_EQ(first, "1\t  STAND  \t    I    \t\tA WAY OF SAYING YES\tI UNDERSTAND");
  int rows = 1;
  for (std::string line; std::getline(lines, line);) {
    ++rows;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5) << line;
  }
  EXPECT_EQ(rows, 7);  // the filled slots of the demo
}

// The number is the slot's, whatever number its record carries: the table names slots,
// so that --import puts each row back where it came from.
TEST(List, FreeSlotsWithAllAndOddCharacters) {
  GameFolder folder;
  folder.writeGameState(4);
  folder.writePuzzles({GameFolder::record("caf\x82", "", "", "tab\there", "\x01\xdb", "1"),
                       GameFolder::record("", "", "", "a free slot's clue", "", "2"),
                       GameFolder::record("X", "", "", "", "", "7")});
  const Listed filled = list(false);
  EXPECT_EQ(filled.out, std::string(kHeader) + "1\tcaf\u00e9\t\t\ttab\u25cbhere\t\u263a\u2588\n" +
                            "3\tX\t\t\t\t\n");
  const Listed every = list(true);
  EXPECT_EQ(every.out, std::string(kHeader) + "1\tcaf\u00e9\t\t\ttab\u25cbhere\t\u263a\u2588\n" +
                           "2\t\t\t\ta free slot's clue\t\n3\tX\t\t\t\t\n4\t\t\t\t\t\n");
  EXPECT_EQ(every.status, 0);
}

// For spreadsheets: a byte-order mark, the column names, every text in double quotes
// (a quote doubled), CR LF; and a text that holds a quote is quoted in the tab form too,
// so that both read back as they were.
TEST(List, AsCsvForSpreadsheets) {
  GameFolder folder;
  folder.writeGameState(2);
  folder.write("ZAZADE.DAT", GameFolder::record("   CAT   ", "", "", "A, B\xdb", "X", "1") +
                                 "\r\n\"\",\"\",\"\",\"\",say \"hi\",2,\"\"\r\n");
  const Listed csv = list(true, ListForm::kCsv);
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "\xEF\xBB\xBFNUMBER,LINE 1,LINE 2,LINE 3,CLUE,RESPONSE\r\n"
            "1,\"   CAT   \",\"\",\"\",\"A, B\u2588\",\"X\"\r\n"
            "2,\"\",\"\",\"\",\"\",\"say \"\"hi\"\"\"\r\n");
  const Listed tabs = list(true);
  EXPECT_EQ(tabs.out, std::string(kHeader) + "1\t   CAT   \t\t\tA, B\u2588\tX\n" +
                          "2\t\t\t\t\t\"say \"\"hi\"\"\"\n");
}

// The same kind of fault gives the same status in either file: 2 for a file that
// cannot be read at all, 1 for a record that cannot be read.
TEST(List, Failures) {
  const struct {
    const char* what;
    const char* used;  // nullptr: missing
    std::string puzzles;
    std::string out;
    const char* err;
    int status;
  } cases[] = {
      {"no game state", nullptr, GameFolder::blankRecord(1), "", "vrxu: USED.DAT: File not found\n",
       2},
      {"no puzzle file", "1,0,\"P\",3,0,0,0\r\n", "", "", "vrxu: ZAZADE.DAT: File not found\n", 2},
      {"a game state cut short", "1,0,\"P\"", GameFolder::blankRecord(1), "",
       "vrxu: USED.DAT:1: Input past end of file\n", 1},
      {"a slot count that is no number", "1,0,\"P\"\r\nx,0,0,0", GameFolder::blankRecord(1), "",
       "vrxu: USED.DAT:2: Subscript out of range: the slot count, its fourth value, is \"x\", not "
       "a number\n",
       1},
      {"a puzzle record cut short", "1,0,\"P\",3,0,0,0\r\n",
       GameFolder::record("A", "", "", "", "", "1") + "\r\n\"B\",",
       std::string(kHeader) + "1\tA\t\t\t\t\n", "vrxu: ZAZADE.DAT:2: Input past end of file\n", 1},
      {"records read shifted", "1,0,\"P\",3,0,0,0\r\n",
       GameFolder::record("A", "", "", "", "", "1") + "\r\n\r\n" +
           GameFolder::record("B", "", "", "", "", "2") + "\r\n",
       "",
       "vrxu: ZAZADE.DAT:2: Bad record number: the line is blank, and its line end ends a "
       "field: it is read as line 1 of slot 2, and the records from here on shifted; vrxu "
       "--check says how to mend it\n",
       1},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    if (c.used != nullptr) folder.write("USED.DAT", c.used);
    if (!c.puzzles.empty()) folder.write("ZAZADE.DAT", c.puzzles);
    const Listed listed = list(false);
    EXPECT_EQ(listed.status, c.status) << c.what;
    EXPECT_EQ(listed.out, c.out) << c.what;
    EXPECT_EQ(listed.err, c.err) << c.what;
  }
}

}  // namespace
}  // namespace vrxu

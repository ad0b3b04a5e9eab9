#include "inspect/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::GameFolder;
using Lines = std::vector<std::string>;

const std::string kGoodState = "1,0,\"PLAYER\",3,0,0,0\r\n";
const std::string kGood = "\"  STAND  \",\"\",\"\",\"CLUE\",\"RESP\",1,\"\"\r\n";
const std::string kFree2 = "\"\",\"\",\"\",\"\",\"\",2,\"\"\r\n";
const std::string kFree3 = "\"\",\"\",\"\",\"\",\"\",3,\"\"\r\n";
const std::string kHelp = "0,\"Help\"\r\n";

struct Checked {
  Lines lines;
  int status;
};

Checked check(const std::string& used, const std::string& puzzles, const std::string& help) {
  GameFolder folder;
  folder.write("USED.DAT", used);
  folder.write("ZAZADE.DAT", puzzles);
  folder.write("VRXHU.DAT", help);
  std::ostringstream out;
  SystemFileSystem fs;
  const int status = checkGameFolder(fs, out);
  Lines lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(folder.read("USED.DAT"), used) << "changed a file";
  EXPECT_EQ(folder.read("ZAZADE.DAT"), puzzles) << "changed a file";
  EXPECT_EQ(folder.fileCount(), 3);
  return {lines, status};
}

TEST(Check, HandEditedFiles) {
  const struct {
    const char* what;
    std::string used;
    std::string puzzles;
    std::string help;
    Lines lines;
  } cases[] = {
      {"as the editor writes them", kGoodState, kGood + kFree2 + kFree3, kHelp, {}},
      {"a record that cannot be read",
       kGoodState,
       kGood + kFree2 + "\"A\",\"B\"",
       kHelp,
       {"ZAZADE.DAT:3: Input past end of file: the next run stops with this report"}},
      {"an empty line after a file shorter than the slot count",
       kGoodState,
       kGood + "\r\n",
       kHelp,
       {"ZAZADE.DAT:2: Input past end of file: the next run stops with this report"}},
      {"records beyond the slot count",
       kGoodState,
       kGood + kFree2 + kFree3 + kFree3,
       kHelp,
       {"ZAZADE.DAT:4: beyond the last of the 3 slots: everything from here on is dropped at "
        "the next run"}},
      {"fewer records than slots",
       kGoodState,
       kGood,
       kHelp,
       {"ZAZADE.DAT:2: 1 records for 3 slots: slots 2 to 3 get blank records at the next run"}},
      {"long texts, lower case, marks, quotes, control codes",
       kGoodState,
       "\"abcdefghijkl\",\"A;B\",\"\",\"" + std::string(41, 'C') + "\",say \"hi\",1,\"\"\r\n" +
           "\"\",\"\",\"\",\"X\x0cY\",\"\",2,\"\"\r\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:1: slot 1: line 1 is 12 characters: cut to 9 when it is carried over",
        "ZAZADE.DAT:1: slot 1: line 2 holds \";\", which a puzzle line cannot take",
        "ZAZADE.DAT:1: slot 1: the clue is 41 characters: cut to 40 when it is carried over",
        "ZAZADE.DAT:1: slot 1: the response holds a double quote, which a text cannot carry: "
        "written as an apostrophe",
        "ZAZADE.DAT:1: slot 1: lower-case letters in line 1, the response: written in upper case",
        "ZAZADE.DAT:2: slot 2: the clue holds control codes that act on the screen: shown as "
        "glyphs, and no key types them"}},
      {"lines ended by LF only, a wrong slot number, a trailing text",
       kGoodState,
       "\"A\",\"\",\"\",\"\",\"\",1,\"x\"\r\n\"\",\"\",\"\",\"\",\"\",7,\"\"\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:1: slot 1: a trailing text \"x\": written empty",
        "ZAZADE.DAT:2: slot 2: the record carries the number 7",
        "ZAZADE.DAT:2: slot 2: the record is not ended by CR LF: rewritten as one line that is",
        // The line feed left over starts the next record.
        "ZAZADE.DAT:3: slot 3: not in the form the editor writes (fields over several lines, "
        "texts without quotes, blanks around fields): rewritten"}},
      {"a number in another form, a record over several lines",
       kGoodState,
       "\"A\",\"\",\"\",\"\",\"\",01,\"\"\r\n\"\",\"\",\"\"\r\n,\"\",2,\"\"\r\n" + kFree3,
       kHelp,
       {"ZAZADE.DAT:1: slot 1: the number is written \"01\": written as 1",
        "ZAZADE.DAT:2: slot 2: not in the form the editor writes (fields over several lines, "
        "texts without quotes, blanks around fields): rewritten"}},
      {"a Ctrl-Z and what follows it",
       kGoodState,
       kGood + kFree2 + kFree3 + "\x1ajunk\r\n",
       kHelp,
       {"ZAZADE.DAT:4: a Ctrl-Z ends the data here: the 7 bytes from it on are dropped at the "
        "next run"}},
      {"a slot count that is no number",
       "1,0,\"P\",twenty,0,0,0\r\n",
       kGood,
       kHelp,
       {"USED.DAT:1: the slot count, its fourth value, is \"twenty\", not a number: the editor "
        "stops at start (Subscript out of range)"}},
      {"a slot count out of range",
       "1,0,\"P\",16384,0,0,0\r\n",
       kGood,
       kHelp,
       {"USED.DAT:1: the slot count 16384 is out of range (0 to 16383): the editor stops at "
        "start (Subscript out of range)"}},
      {"a game state that ends early, and other values that are no numbers",
       "x,1,\"P\",3\r\n",
       kGood + kFree2 + kFree3,
       kHelp,
       {"USED.DAT:1: the first value is \"x\", not a number: it is written back as 0",
        "USED.DAT:2: Input past end of file before the seventh value: the editor stops at start"}},
      {"more than seven values",
       "1,0,\"P\",3,0,0,0,8,9\r\n",
       kGood + kFree2 + kFree3,
       kHelp,
       {"USED.DAT:1: what follows the seventh value is dropped when the editor writes the file"}},
      {"help that ends with an empty line",
       kGoodState,
       kGood + kFree2 + kFree3,
       kHelp + "\r\n",
       {"VRXHU.DAT:2: Input past end of file: the help stops with this report"}},
  };
  for (const auto& c : cases) {
    const Checked checked = check(c.used, c.puzzles, c.help);
    EXPECT_EQ(checked.lines, c.lines) << c.what;
    EXPECT_EQ(checked.status, c.lines.empty() ? kCheckedClean : kCheckedFindings) << c.what;
  }
}

TEST(Check, AFileThatCannotBeReadAtAll) {
  const struct {
    const char* missing;
    bool folder;  // a folder in its place
    std::string line;
  } cases[] = {
      {"USED.DAT", false, "USED.DAT: File not found"},
      {"ZAZADE.DAT", false, "ZAZADE.DAT: File not found"},
      {"VRXHU.DAT", false, "VRXHU.DAT: File not found"},
      {"ZAZADE.DAT", true, "ZAZADE.DAT: Path/File access error"},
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
    std::ostringstream out;
    SystemFileSystem fs;
    EXPECT_EQ(checkGameFolder(fs, out), kCheckedUnreadable) << c.missing;
    EXPECT_NE(out.str().find(c.line + "\n"), std::string::npos) << out.str();
  }
}

TEST(Check, FilesUnderTheirOwnNames) {
  GameFolder folder;
  folder.write("used.dat", kGoodState);
  folder.write("zazade.dat", kGood);
  folder.write("vrxhu.dat", kHelp);
  std::ostringstream out;
  SystemFileSystem fs;
  EXPECT_EQ(checkGameFolder(fs, out), kCheckedFindings);
  EXPECT_EQ(out.str(),
            "zazade.dat:2: 1 records for 3 slots: slots 2 to 3 get blank records at the next "
            "run\n");
}

}  // namespace
}  // namespace vrxu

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

Listed list(bool all, Charset charset) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  const int status = listPuzzles(fs, all, charset, out, err);
  return {out.str(), err.str(), status};
}

const char* const kHeader = "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n";

TEST(List, TheDemoGameFolder) {
  GameFolder folder;
  std::ifstream in(std::string(VRXU_DEMO) + "/ZAZADE.DAT", std::ios::binary);
  std::ostringstream demo;
  demo << in.rdbuf();
  folder.write("ZAZADE.DAT", demo.str());
  folder.writeGameState(20);
  const Listed listed = list(false, Charset::kUtf8);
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

TEST(List, FreeSlotsWithAllAndOddCharacters) {
  GameFolder folder;
  folder.writeGameState(4);
  folder.writePuzzles({GameFolder::record("caf\x82", "", "", "tab\there", "\x01\xdb", "1"),
                       GameFolder::record("", "", "", "a free slot's clue", "", "2"),
                       GameFolder::record("X", "", "", "", "", "7")});
  const Listed filled = list(false, Charset::kUtf8);
  EXPECT_EQ(filled.out, std::string(kHeader) + "1\tcaf\u00e9\t\t\ttab\u25cbhere\t\u263a\u2588\n" +
                            "7\tX\t\t\t\t\n");
  const Listed every = list(true, Charset::kUtf8);
  EXPECT_EQ(every.out, std::string(kHeader) + "1\tcaf\u00e9\t\t\ttab\u25cbhere\t\u263a\u2588\n" +
                           "2\t\t\t\ta free slot's clue\t\n7\tX\t\t\t\t\n4\t\t\t\t\t\n");
  EXPECT_EQ(every.status, 0);
}

TEST(List, OutsideUtf8EveryByteStaysOneCharacterAndNoTab) {
  EXPECT_EQ(shownText("tab\there", Charset::kLocale).find('\t'), std::string::npos);
  EXPECT_EQ(shownText("abc", Charset::kLocale), "abc");
}

TEST(List, Failures) {
  {
    GameFolder folder;
    folder.writePuzzles({GameFolder::blankRecord(1)});
    const Listed listed = list(false, Charset::kUtf8);
    EXPECT_EQ(listed.status, 2);
    EXPECT_EQ(listed.err, "vrxu: USED.DAT: File not found\n");
  }
  {
    GameFolder folder;
    folder.writeGameState(3);
    folder.write("ZAZADE.DAT", GameFolder::record("A", "", "", "", "", "1") + "\r\n\"B\",");
    const Listed listed = list(false, Charset::kUtf8);
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, std::string(kHeader) + "1\tA\t\t\t\t\n");
    EXPECT_EQ(listed.err, "vrxu: ZAZADE.DAT: record 2: Input past end of file\n");
  }
}

}  // namespace
}  // namespace vrxu

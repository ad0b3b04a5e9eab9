/*
 * Checks the way of USED.DAT through loadGameState and saveGameState: the values read, the one
 * line written back, and the error for a file that is absent or too short. Each case makes its own
 * TempDir first, so nothing an earlier case wrote is found.
 */
#include "puzzles/game_state.h"

#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "test_support/fatal.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

using testing::TempDir;

SystemFileSystem disk;  // stateless: one for all the cases

TEST(GameState, ReadAndWrittenBackAsOneLine) {
  const struct {
    const char* what;
    std::string file;
    std::string written;
  } cases[] = {
      {"one line", "1,7,\"NAME\",20,0,2.5,-3\r\n", "1,7,\"NAME\",20,0,2.5,-3\r\n"},
      {"one value per line", "1\r\n7\r\nNAME\r\n20\r\n0\r\n2.5\r\n-3\r\n",
       "1,7,\"NAME\",20,0,2.5,-3\r\n"},
      {"extra fields are dropped", "1,2,\"X\",3,4,5,6,7,8\r\n\"more\"\r\n",
       "1,2,\"X\",3,4,5,6\r\n"},
      {"a field holding no number is 0", "1,abc,\"X\",20,,\"5\",7", "1,0,\"X\",20,0,0,7\r\n"},
  };
  // The file is saved over itself, so one comparison covers reading and layout. In the last case
  // abc, the empty field and the quoted 5 come back as 0, and the line gains its CR LF.
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("USED.DAT", c.file);
    const GameState state = loadGameState(disk);
    saveGameState(state, disk);
    EXPECT_EQ(dir.read("USED.DAT"), c.written) << c.what;
  }
}

TEST(GameState, Values) {
  TempDir dir;
  dir.write("USED.DAT", "1.5,-2,\"a b\",20,5,6,7\r\n");
  const GameState state = loadGameState(disk);
  EXPECT_EQ(state.value1, 1.5f);
  EXPECT_EQ(state.userPuzzlePosition, -2.0f);
  EXPECT_EQ(state.value3, "a b");
  EXPECT_EQ(state.slotCount.value(), 20.0f);
  EXPECT_EQ(state.slotCount.slots(), 20);
  EXPECT_EQ(state.value7, 7.0f);
}

TEST(GameState, Failures) {
  const struct {
    const char* file;  // nullptr: no USED.DAT
    const char* message;
  } cases[] = {{nullptr, "File not found"},
               {"1,2,\"X\",3,4,5", "Input past end of file"},
               {"", "Input past end of file"}};
  // Six fields are one short of the seven a load needs, so they fail just as an empty file does.
  for (const auto& c : cases) {
    TempDir dir;
    if (c.file != nullptr) dir.write("USED.DAT", c.file);
    const auto error = testing::fatalErrorOf([&] { loadGameState(disk); });
    ASSERT_TRUE(error) << "loaded";
    EXPECT_EQ(error->message(), c.message);
    EXPECT_EQ(error->fileName(), "USED.DAT");
    // A failed load must neither create the file nor remove it.
    EXPECT_EQ(dir.exists("USED.DAT"), c.file != nullptr);
  }
}

}  // namespace
}  // namespace vrxu

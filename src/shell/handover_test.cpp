#include "shell/handover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::GameFolder;

// A DOS program starts with MZ, or is neither a native program nor a script: a DOS
// .COM has no signature at all.
TEST(Handover, WhichProgramsAreDosPrograms) {
  const struct {
    std::string bytes;
    bool dos;
  } cases[] = {
      {"MZ\x90\x00", true},
      {"ZM", true},
      {"\xb4\x4c\xcd\x21", true},  // a .COM
      {"\x7f"
       "ELF\x02",
       false},
      {"#!/bin/sh\n", false},
      {"", true},
  };
  GameFolder folder;
  SystemFileSystem fs;
  for (const auto& c : cases) {
    folder.write("VRX.EXE", c.bytes);
    EXPECT_EQ(isDosProgram(fs, "VRX.EXE"), c.dos) << ::testing::PrintToString(c.bytes);
  }
  // A DOS program needs no execute permission; a script does.
  folder.write("VRX.EXE", "MZ");
  EXPECT_EQ(findGameProgram(fs), "./VRX.EXE");
  folder.write("VRX.EXE", "#!/bin/sh\n");
  EXPECT_THROW(findGameProgram(fs), FatalError);
}

TEST(Handover, TheWordsOfACommandVariable) {
  EXPECT_EQ(commandWords("dosbox-x -fastlaunch"),
            (std::vector<std::string>{"dosbox-x", "-fastlaunch"}));
  EXPECT_EQ(commandWords("  /opt/dos/run\t-q  "), (std::vector<std::string>{"/opt/dos/run", "-q"}));
  EXPECT_EQ(commandWords("   "), std::vector<std::string>{});
  EXPECT_EQ(commandWords("a\"b c\""), (std::vector<std::string>{"a\"b", "c\""}));  // no quoting
}

}  // namespace
}  // namespace vrxu

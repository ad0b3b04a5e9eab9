#include "shell/editor.h"

#include <gtest/gtest.h>

#include <csignal>

#include "test_support/failing_file_system.h"
#include "test_support/frame_text.h"
#include "test_support/game_folder.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::FailingFileSystem;
using testing::GameFolder;
using testing::ScriptedTerminal;
using testing::textAt;

class Editor : public ::testing::Test {
 protected:
  Editor() : console(terminal) {
    folder.writeGameState(20);
    folder.writePuzzles({GameFolder::blankRecord(1)});
    folder.writeProgram("VRX.EXE");
  }
  GameFolder folder;
  ScriptedTerminal terminal;
  Console console;
  FailingFileSystem fs;
};

TEST_F(Editor, LeavingNamesTheGameProgramAfterDrawingTheClearedScreen) {
  terminal.pressWhenWaiting("x");
  const EditorEnd end = runEditor(console, fs);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.program, "./VRX.EXE");
  EXPECT_EQ(end.errorLine, "");
  // The last frame the terminal got is the exit's cleared screen, not the menu: on a
  // terminal without an alternate screen the menu would otherwise stay above the game.
  ASSERT_EQ(terminal.frames().size(), 2u);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(textAt(terminal.frames().back(), row, 1, 80), std::string(80, ' ')) << row;
  }
}

TEST_F(Editor, ASignalDuringTheExitSequenceStartsNothing) {
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    ScriptedTerminal keys;
    FailingFileSystem disk;
    disk.beforeCall(FailingFileSystem::Op::kWrite, [&keys, signal] { keys.noteSignal(signal); });
    keys.pressWhenWaiting("x");
    Console screen(keys);
    const EditorEnd end = runEditor(screen, disk);
    EXPECT_EQ(end.status, 128 + signal);
    EXPECT_EQ(end.program, "") << "the game would start on a terminal that is gone";
    // The file being written when the signal came was finished whole.
    EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(20) + "\r\n");
    EXPECT_EQ(folder.fileCount(), 3);
  }
}

TEST_F(Editor, ASignalNotedDuringWorkEndsTheNextKeyWait) {
  terminal.noteSignal(SIGTERM);
  terminal.pressWhenWaiting("x");
  const EditorEnd end = runEditor(console, fs);
  EXPECT_EQ(end.status, 128 + SIGTERM);
  EXPECT_EQ(end.program, "");
  EXPECT_EQ(terminal.keysLeft(), 1u);  // the menu never waited
  EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(20) + "\r\n");
}

TEST_F(Editor, AFatalErrorIsReportedAndNamesTheFile) {
  const struct {
    const char* used;
    const char* line;
  } cases[] = {
      {"1,0,\"PLAYER\",16384,0,0,0\r\n", "vrxu: USED.DAT: Subscript out of range"},
      {"1,0,\"PLAYER\",-1,0,0,0\r\n", "vrxu: USED.DAT: Subscript out of range"},
      {"1,1E+39,\"PLAYER\",20,0,0,0\r\n", "vrxu: USED.DAT: Overflow"},
      {"1,0,\"PLAYER\"\r\n", "vrxu: USED.DAT: Input past end of file"},
  };
  for (const auto& c : cases) {
    folder.write("USED.DAT", c.used);
    ScriptedTerminal keys;
    keys.pressWhenWaiting(" ");
    Console screen(keys);
    const EditorEnd end = runEditor(screen, fs);
    EXPECT_EQ(end.status, 1) << c.used;
    EXPECT_EQ(end.program, "");
    EXPECT_EQ(end.errorLine, c.line);
    EXPECT_EQ(folder.read("USED.DAT"), c.used);
  }
}

}  // namespace
}  // namespace vrxu

/*
 * Drives runEditor from start to end on real files in a game folder, with a scripted terminal for
 * the keys and frames and a file system that can fail a call or run a hook before one. The tests
 * compare the returned status, program and error line, the last frame, and the files left behind.
 * Keys and faults have to be set up before the call, because runEditor returns only once the
 * editor has ended.
 */
#include "shell/editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "puzzles/game_folder.h"
#include "records/file_lock.h"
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
  // The console keeps to the order of the members: terminal is declared before it and so is built
  // first and destroyed after it. The folder starts with 20 slots but a single puzzle record.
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
  // Rows and columns count from 1, and each of the 25 rows must be 80 blanks.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(textAt(terminal.frames().back(), row, 1, 80), std::string(80, ' ')) << row;
  }
}

TEST_F(Editor, ASignalDuringTheExitSequenceStartsNothing) {
  // Each signal gets its own terminal and disk, so that no pending signal or hook carries over to
  // the next. The folder is shared by the three passes.
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    ScriptedTerminal keys;
    FailingFileSystem disk;
    // The hook notes the signal at a write, which comes after the x was read, so no further key
    // wait is there to end the editor. SIGHUP, 1, must then give 129.
    disk.beforeCall(FailingFileSystem::Op::kWrite, [&keys, signal] { keys.noteSignal(signal); });
    keys.pressWhenWaiting("x");
    Console screen(keys);
    const EditorEnd end = runEditor(screen, disk);
    EXPECT_EQ(end.status, 128 + signal);
    EXPECT_EQ(end.program, "") << "the game would start on a terminal that is gone";
    // The file being written when the signal came was finished whole.
    EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(20) + "\r\n");
    // The three are USED.DAT, ZAZADE.DAT and VRX.EXE; a temporary file left by the interrupted
    // exit would make a fourth.
    EXPECT_EQ(folder.fileCount(), 3);
  }
}

TEST_F(Editor, ASignalNotedDuringWorkEndsTheNextKeyWait) {
  terminal.noteSignal(SIGTERM);
  terminal.pressWhenWaiting("x");
  const EditorEnd end = runEditor(console, fs);
  EXPECT_EQ(end.status, 128 + SIGTERM);
  EXPECT_EQ(end.program, "");
  // The x is still in the script, which shows that the signal was acted on before a key was taken.
  EXPECT_EQ(terminal.keysLeft(), 1u);  // the menu never waited
  EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(20) + "\r\n");
}

TEST_F(Editor, AFatalErrorIsReportedAndNamesTheFile) {
  const struct {
    const char* used;
    const char* line;
  } cases[] = {
      {"1,0,\"PLAYER\",16384,0,0,0\r\n",
       "vrxu: USED.DAT:1: Subscript out of range: the slot count, its fourth value, is 16384, "
       "not 0 to 16383"},
      {"1,0,\"PLAYER\",-1,0,0,0\r\n",
       "vrxu: USED.DAT:1: Subscript out of range: the slot count, its fourth value, is -1, not 0 "
       "to 16383"},
      {"1,1E+39,\"PLAYER\",20,0,0,0\r\n", "vrxu: USED.DAT:1: Overflow"},
      {"1,0,\"PLAYER\"\r\n", "vrxu: USED.DAT:1: Input past end of file"},
      {"\r\n\r\n 1,0,\"PLAYER\"", "vrxu: USED.DAT:3: Input past end of file"},
  };
  for (const auto& c : cases) {
    folder.write("USED.DAT", c.used);
    ScriptedTerminal keys;
    // Reading the state fails before the menu is shown, so the one key scripted is for the report.
    keys.pressWhenWaiting(" ");
    Console screen(keys);
    const EditorEnd end = runEditor(screen, fs);
    EXPECT_EQ(end.status, 1) << c.used;
    EXPECT_EQ(end.program, "");
    EXPECT_EQ(end.errorLine, c.line);
    // A refused file must stay byte for byte as it was, including its missing or odd line ends.
    EXPECT_EQ(folder.read("USED.DAT"), c.used);
  }
}

// The line on standard error says where and why; the screen's report stays as it is.
TEST_F(Editor, TheLineOnStandardErrorSaysWhereAndWhy) {
  std::string nineteen;
  for (int n = 1; n <= 19; ++n) nineteen += GameFolder::blankRecord(n) + "\r\n";
  const struct {
    std::string puzzles;
    void (*prepare)(FailingFileSystem&);
    const char* line;
    const char* report;
  } cases[] = {
      {nineteen + "\r\n", nullptr, "vrxu: ZAZADE.DAT:20: Input past end of file",
       "Input past end of file in module VRXU"},
      {nineteen + "\"A\",\"\",\"\",\"\",\"\",1E+39,\"\"\r\n", nullptr,
       "vrxu: ZAZADE.DAT:20: Overflow", "Overflow in module VRXU"},
      {nineteen, [](FailingFileSystem&) { ::chmod("ZAZADE.DAT", 0444); },
       "vrxu: ZAZADE.DAT: Path/File access error: its mode r--r--r-- forbids writing",
       "Path/File access error in module VRXU"},
      {nineteen,
       [](FailingFileSystem& disk) { disk.failCall(FailingFileSystem::Op::kCreate, EROFS); },
       "vrxu: ZAZADE.DAT: Permission denied: Read-only file system",
       "Permission denied in module VRXU"},
      {nineteen,
       [](FailingFileSystem& disk) { disk.failCall(FailingFileSystem::Op::kCreate, EACCES); },
       "vrxu: ZAZADE.DAT: Path/File access error: Permission denied",
       "Path/File access error in module VRXU"},
  };
  for (const auto& c : cases) {
    folder.write("ZAZADE.DAT", c.puzzles);
    FailingFileSystem disk;
    // Has to come after the file is written, since one case sets its mode to 0444. The mode is put
    // back at the end of the pass, so that the next case can write the file again.
    if (c.prepare) c.prepare(disk);
    ScriptedTerminal keys;
    // The a leads from the menu to the work on ZAZADE.DAT, where these cases fail; the space is
    // for the report.
    keys.pressWhenWaiting("a");
    keys.pressWhenWaiting(" ");
    Console screen(keys);
    const EditorEnd end = runEditor(screen, disk);
    EXPECT_EQ(end.status, 1) << c.line;
    EXPECT_EQ(end.errorLine, c.line);
    // Compares only as many columns as the expected text has, so the rest of the row is left open.
    EXPECT_EQ(textAt(keys.frames().back(), 2, 1, std::string(c.report).size()), c.report);
    ::chmod("ZAZADE.DAT", 0644);
  }
}

TEST_F(Editor, ASecondEditorInTheSameFolderIsRefusedBeforeAnything) {
  folder.write(".ZAZADE.DAT.Ab12Cd", "the running editor's new version");
  const std::string used = folder.read("USED.DAT");
  const std::string puzzles = folder.read("ZAZADE.DAT");
  SystemFileSystem other;
  {
    // Held until the end of this block, where its destructor gives the folder up. Both locks are
    // asked for in one process, so the lock has to conflict there as well as between processes.
    const FileLock first = takeGameFolder(other);  // the first editor, for its whole life
    EXPECT_THROW(takeGameFolder(fs), FolderInUse);
    EXPECT_EQ(folder.read("USED.DAT"), used);
    EXPECT_EQ(folder.read("ZAZADE.DAT"), puzzles);
    EXPECT_TRUE(folder.exists(".ZAZADE.DAT.Ab12Cd"));  // not the second editor's to remove
  }
  // Once the first has ended, an editor starts, and the folder is free again when it
  // has ended: nothing of the lock is left for the main game program.
  {
    // The caller takes the folder, not runEditor, and the lock lives on past that call until this
    // block ends.
    const FileLock second = takeGameFolder(fs);
    terminal.pressWhenWaiting("x");
    EXPECT_EQ(runEditor(console, fs).status, 0);
  }
  // The check is that this does not throw: FolderInUse here would fail the test.
  const FileLock afterwards = takeGameFolder(other);
}

TEST_F(Editor, WhatAKilledEditorLeftIsRemovedAtStart) {
  // The names have the form of the editor's temporary files: a dot, the file replaced, a dot and
  // six characters. The VRXHU.DAT one has the same form but must stay, so the form alone is not
  // enough for removal.
  for (const char* name : {".ZAZADE.DAT.Ab12Cd", ".USED.DAT.xY34zW"}) folder.write(name, "half");
  folder.write(".VRXHU.DAT.Ab12Cd", "not one of the editor's");
  terminal.pressWhenWaiting("x");
  EXPECT_EQ(runEditor(console, fs).status, 0);
  EXPECT_FALSE(folder.exists(".ZAZADE.DAT.Ab12Cd"));
  EXPECT_FALSE(folder.exists(".USED.DAT.xY34zW"));
  EXPECT_TRUE(folder.exists(".VRXHU.DAT.Ab12Cd"));
}

// The message quotes the field as it stands in the file, so "twenty" with its own quotes shows
// doubled ones. The count 2O ends in a letter O, not a zero. Blanks around a number, zero and a
// fraction such as 2.5 are accepted.
TEST_F(Editor, ASlotCountThatIsNotANumberIsRefused) {
  const struct {
    const char* used;
    const char* line;  // empty: the editor starts
  } cases[] = {
      {"1,0,\"P\",\"twenty\",0,0,0\r\n",
       "vrxu: USED.DAT:1: Subscript out of range: the slot count, its fourth value, is "
       "\"\"twenty\"\", not a number"},
      {"1,0,\"P\",twenty,0,0,0\r\n",
       "vrxu: USED.DAT:1: Subscript out of range: the slot count, its fourth value, is "
       "\"twenty\", not a number"},
      {"1,0,\"P\",,0,0,0\r\n",
       "vrxu: USED.DAT:1: Subscript out of range: the slot count, its fourth value, is \"\", not "
       "a number"},
      {"1,0,\"P\",2O,0,0,0\r\n",
       "vrxu: USED.DAT:1: Subscript out of range: the slot count, its fourth value, is \"2O\", not "
       "a number"},
      {"1,0,\"P\",  20  ,0,0,0\r\n", ""},
      {"1,0,\"P\",0,0,0,0\r\n", ""},
      {"1,0,\"P\",2.5,0,0,0\r\n", ""},
      {"x,y,\"P\",3,z,,\"7\"\r\n", ""},  // the other values still read as 0
  };
  for (const auto& c : cases) {
    folder.write("USED.DAT", c.used);
    ScriptedTerminal keys;
    // An empty expected line means the editor starts, so the key has to be the x that leaves the
    // menu; otherwise it is the space for the report.
    keys.pressWhenWaiting(*c.line ? " " : "x");
    Console screen(keys);
    const EditorEnd end = runEditor(screen, fs);
    EXPECT_EQ(end.errorLine, c.line) << c.used;
    EXPECT_EQ(end.status, *c.line ? 1 : 0) << c.used;
    // Only a refused file is compared, because leaving an editor that did start may rewrite
    // USED.DAT in its own form.
    if (*c.line) {
      EXPECT_EQ(folder.read("USED.DAT"), c.used);
      EXPECT_EQ(textAt(keys.frames().back(), 2, 1, 22), "Subscript out of range");
    }
  }
}

}  // namespace
}  // namespace vrxu

/*
 * Tests parseOptions alone, with argument lists given in the code, so no game folder or terminal
 * is involved. Two tests cover accepted command lines and the fields they set; the third covers
 * refused ones and the exact text of each message. A change of wording in the parser therefore has
 * to be made in the table of messages as well.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrxu {
namespace {

using Arguments = std::vector<std::string>;

// Covers the action and the fields for listing and importing. Among the cases are stray arguments
// the editor ignores, a modifier placed before its action, repeated options, and a file named
// --list, which must be taken as the value of --import and not as a second action.
TEST(Options, WhatEachCommandLineDoes) {
  const struct {
    Arguments arguments;
    Action action;
    bool all;
    bool dryRun;
    const char* importFile;
  } cases[] = {
      {{}, Action::kEdit, false, false, ""},
      {{"-x", "LEVEL2", "-"}, Action::kEdit, false, false, ""},  // the main game program's
      {{"--help"}, Action::kHelp, false, false, ""},
      {{"-h"}, Action::kHelp, false, false, ""},
      {{"-h", "--help"}, Action::kHelp, false, false, ""},
      {{"--version"}, Action::kVersion, false, false, ""},
      {{"--check"}, Action::kCheck, false, false, ""},
      {{"--list"}, Action::kList, false, false, ""},
      {{"--all", "--list"}, Action::kList, true, false, ""},
      {{"--list", "--all", "--all"}, Action::kList, true, false, ""},
      {{"--import", "table.txt"}, Action::kImport, false, false, "table.txt"},
      {{"--import", "-"}, Action::kImport, false, false, "-"},
      {{"--import=t.txt", "--dry-run"}, Action::kImport, false, true, "t.txt"},
      {{"--dry-run", "--import", "--list"}, Action::kImport, false, true, "--list"},
  };
  for (const auto& c : cases) {
    const Options options = parseOptions(c.arguments);
    // The argument list is added to each expectation, as the loop would otherwise not show which
    // row failed.
    const std::string given = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.action, c.action) << given;
    EXPECT_EQ(options.all, c.all) << given;
    EXPECT_EQ(options.dryRun, c.dryRun) << given;
    EXPECT_EQ(options.importFile, c.importFile) << given;
  }
}

TEST(Options, TheGameFolderTablesAndTheSlotCount) {
  // Both spellings of -C are mixed here, and the folders must keep their order because each is
  // entered from the one before.
  Options options = parseOptions({"-C", "game", "-Cmore", "--list", "--csv", "--all"});
  EXPECT_EQ(options.folders, (std::vector<std::string>{"game", "more"}));
  EXPECT_EQ(options.action, Action::kList);
  EXPECT_TRUE(options.csv);
  options = parseOptions({"--import", "t.csv", "--add", "--separator", "semicolon"});
  EXPECT_TRUE(options.add);
  EXPECT_EQ(options.separator, Separator::kSemicolon);
  EXPECT_EQ(parseOptions({"--import", "t", "--separator=comma"}).separator, Separator::kComma);
  // The two ends of the range, 16383 and 0, are both accepted, one in each form of giving a value.
  EXPECT_EQ(parseOptions({"--slots", "16383"}).slots, 16383);
  EXPECT_EQ(parseOptions({"--slots=0", "-C", "x"}).slots, 0);
  EXPECT_EQ(parseOptions({"-C", "x"}).action, Action::kEdit);
  options = parseOptions({"--change", "240", "-C", "game"});
  // --change leaves the action at the editor; only the starting slot differs from a plain start.
  EXPECT_EQ(options.action, Action::kEdit);
  EXPECT_EQ(options.changeFrom, 240);
  EXPECT_EQ(parseOptions({"--change=1"}).changeFrom, 1);
}

// Each row holds a command line and the full message it must produce. Some rows pin down which of
// several checks speaks first: --import with no argument after it fails for want of a value, while
// --import= has an empty value and gets the message about one file. The row with -h expects --help
// in the text, and 99999999999 must be refused as out of range without overflowing.
TEST(Options, UsageErrors) {
  const struct {
    Arguments arguments;
    const char* message;
  } cases[] = {
      {{"--lsit"}, "unknown option --lsit"},
      {{"--list", "--al"}, "unknown option --al"},
      {{"--"}, "unknown option --"},
      {{"--help", "--list"}, "--help and --list cannot be given together"},
      {{"--check", "--import", "t"}, "--check and --import cannot be given together"},
      {{"--version", "-h"}, "--version and --help cannot be given together"},
      {{"--all"}, "--all goes with --list"},
      {{"--check", "--all"}, "--all goes with --list"},
      {{"--dry-run"}, "--dry-run goes with --import"},
      {{"--import"}, "--import needs the file of the table (- for standard input)"},
      {{"--import="}, "--import needs one file of the table (- for standard input)"},
      {{"--import", "a", "--import", "b"},
       "--import needs one file of the table (- for standard input)"},
      {{"--import", "a.tsv", "b.tsv"}, "unexpected argument b.tsv (--import takes one file)"},
      {{"--check", "more"}, "unexpected argument more (--check takes no other argument)"},
      {{"--list", "-x"}, "unknown option -x (--list takes no other argument)"},
      {{"--csv"}, "--csv goes with --list"},
      {{"--add", "--list"}, "--add goes with --import"},
      {{"--separator", "tab"}, "--separator goes with --import"},
      {{"--import", "t", "--separator", "pipe"},
       "--separator needs tab, comma or semicolon, not \"pipe\""},
      {{"--import", "t", "--separator"}, "--separator needs tab, comma or semicolon"},
      {{"--slots"}, "--slots needs a whole number from 0 to 16383"},
      {{"--slots", "16384"}, "--slots needs a whole number from 0 to 16383"},
      {{"--slots", "-1"}, "--slots needs a whole number from 0 to 16383"},
      {{"--slots", "20", "--list"}, "--slots and --list cannot be given together"},
      {{"-C"}, "-C needs the game folder"},
      {{"--change", "0"}, "--change needs the number of a slot, from 1 to the slot count"},
      {{"--change", "x"}, "--change needs the number of a slot, from 1 to the slot count"},
      {{"--change", "99999999999"},
       "--change needs the number of a slot, from 1 to the slot count"},
      {{"--change"}, "--change needs the number of a slot"},
      {{"--change", "3", "--list"}, "--change and --list cannot be given together"},
  };
  for (const auto& c : cases) {
    try {
      parseOptions(c.arguments);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets the loop go
      // on, so one run shows every row that was wrongly accepted.
      ADD_FAILURE() << ::testing::PrintToString(c.arguments) << " was taken";
    } catch (const UsageError& error) {
      // Compares the characters of the two C strings; EXPECT_EQ would compare the pointers.
      EXPECT_STREQ(error.what(), c.message) << ::testing::PrintToString(c.arguments);
    }
  }
}

}  // namespace
}  // namespace vrxu

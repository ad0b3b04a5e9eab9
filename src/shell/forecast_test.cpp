// What --check forecasts, held against what the runs and the exit sequence do with the
// same files: the editor's own code, run end to end on a scripted terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "console/console.h"
#include "maintenance/puzzle_runs.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_run.h"
#include "records/file_bytes.h"
#include "records/record_line.h"
#include "shell/editor.h"
#include "test_support/editor_screen.h"
#include "test_support/game_folder.h"
#include "test_support/hand_edited.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::checkFolder;
using testing::GameFolder;
using testing::HandEdited;
using testing::handEditedFiles;
using testing::kFree2;
using testing::kFree3;
using testing::kGood;
using testing::kGoodState;
using testing::kHelp;
using testing::Lines;
using testing::ScriptedTerminal;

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
TEST(Forecast, WhatItForecastsIsWhatTheRunsDo) {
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
TEST(Forecast, WhatItForecastsForTheGameStateIsWhatLeavingDoes) {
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

}  // namespace
}  // namespace vrxu

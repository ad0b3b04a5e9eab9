// Test helper: a temporary game folder (the current folder while it lives) with verbs
// for the game's files: USED.DAT by its slot count and value 2, ZAZADE.DAT as record
// lines, and a stand-in for the main game program.
#pragma once

#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace vrxu::testing {

class GameFolder : public TempDir {
 public:
  // USED.DAT: 1,<position>,"PLAYER",<slots>,0,0,0 as one record line.
  void writeGameState(int slotCount, int userPuzzlePosition = 0) const;
  static std::string gameStateLine(int slotCount, int userPuzzlePosition = 0);

  // ZAZADE.DAT: each line followed by CR LF.
  void writePuzzles(const std::vector<std::string>& lines) const;
  // ZAZADE.DAT's lines without their CR LF; a file that does not end in CR LF gives
  // its last bytes as a last line.
  std::vector<std::string> puzzleLines() const;

  // A record line of ZAZADE.DAT, without its CR LF.
  static std::string record(const std::string& line1, const std::string& line2,
                            const std::string& line3, const std::string& clue,
                            const std::string& response, const std::string& number,
                            const std::string& trailing = "");
  static std::string blankRecord(int slot);  // "","","","","",<slot>,""

  // An executable shell script that does nothing, under `name`.
  void writeProgram(const std::string& name) const;
};

}  // namespace vrxu::testing

/*
 * Makes the game's data files in the temporary folder and takes the puzzle file apart again. The
 * functions that build a line return it without a line end; the write verbs add CR LF and hand the
 * bytes to TempDir. puzzleLines undoes writePuzzles as long as no line holds a CR LF itself.
 */
#include "test_support/game_folder.h"

#include <sys/stat.h>

#include <stdexcept>

namespace vrxu::testing {

// The position comes before the slot count in the line, the reverse of the parameters: (3, 7)
// gives 1,7,"PLAYER",3,0,0,0.
std::string GameFolder::gameStateLine(int slotCount, int userPuzzlePosition) {
  return "1," + std::to_string(userPuzzlePosition) + ",\"PLAYER\"," + std::to_string(slotCount) +
         ",0,0,0";
}

void GameFolder::writeGameState(int slotCount, int userPuzzlePosition) const {
  write("USED.DAT", gameStateLine(slotCount, userPuzzlePosition) + "\r\n");
}

void GameFolder::writePuzzles(const std::vector<std::string>& lines) const {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  write("ZAZADE.DAT", bytes);
}

std::vector<std::string> GameFolder::puzzleLines() const {
  const std::string bytes = read("ZAZADE.DAT");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Only the pair CR LF ends a line. "a\r\n\r\nb" gives "a", "" and "b"; "a\r\n" gives just "a",
    // as start is then 3, the size.
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string GameFolder::record(const std::string& line1, const std::string& line2,
                               const std::string& line3, const std::string& clue,
                               const std::string& response, const std::string& number,
                               const std::string& trailing) {
  // Nothing is escaped, so a quote inside a text lands in the record as it is.
  auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  return quoted(line1) + "," + quoted(line2) + "," + quoted(line3) + "," + quoted(clue) + "," +
         quoted(response) + "," + number + "," + quoted(trailing);
}

std::string GameFolder::blankRecord(int slot) {
  return record("", "", "", "", "", std::to_string(slot));
}

void GameFolder::writeProgram(const std::string& name) const {
  write(name, "#!/bin/sh\n");
  // A file made through a stream has no execute permission, so it is added afterwards.
  if (::chmod((path() + "/" + name).c_str(), 0755) != 0) {
    throw std::runtime_error("cannot make " + name + " executable");
  }
}

}  // namespace vrxu::testing

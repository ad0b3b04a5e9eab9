#include "puzzles/puzzle_record.h"

namespace vrxu {

void cutToLimits(PuzzleRecord& record) {
  auto cut = [](std::string& text, std::size_t length) {
    if (text.size() > length) text.resize(length);
  };
  cut(record.line1, kLineLength);
  cut(record.line2, kLineLength);
  cut(record.line3, kLineLength);
  cut(record.clue, kTextLength);
  cut(record.response, kTextLength);
}

}  // namespace vrxu

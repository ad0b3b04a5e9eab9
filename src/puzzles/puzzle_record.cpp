/*
 * Fits texts to the widths a record allows: a line typed anew is centred with leading blanks from
 * a table, and an existing record is cut in place.
 */
#include "puzzles/puzzle_record.h"

#include <algorithm>
#include <cstring>

namespace vrxu {

std::string centreLine(std::string_view text) {
  std::string line;
  centreLine(text, line);
  return line;
}

std::size_t centredIndent(std::size_t length) {
  static constexpr std::size_t kLeading[kLineLength + 1] = {0, 4, 3, 3, 3, 2, 2, 1, 1, 0};
  return length <= kLineLength ? kLeading[length] : 0;
}

void centreLine(std::string_view text, std::string& line) {
  const std::size_t leading = centredIndent(text.size());
  // The cap keeps the copy inside the nine columns: ten characters get no indent and lose the
  // last.
  const std::size_t length = std::min(text.size(), kLineLength - leading);
  line.assign(kLineLength, ' ');
  if (length > 0) std::memcpy(line.data() + leading, text.data(), length);
}

void cutToLimits(PuzzleRecord& record) {
  auto cut = [](std::string& text, std::size_t length) {
    if (text.size() > length) text.resize(length);
  };
  const auto texts = textsOf(record);
  for (std::size_t k = 0; k < kRecordTexts; ++k) cut(*texts[k], lengthLimitOf(k));
}

}  // namespace vrxu

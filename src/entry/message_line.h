// The message line: row 21 from column 20, where the runs ask their y/n questions (at
// column 25) and the field editor reports a refused key (at column 30). Each screen
// that uses it blanks as much of it as it needs.
#pragma once

#include <string>

#include "console/console.h"

namespace vrxu {

inline constexpr int kMessageRow = 21;
inline constexpr int kMessageColumn = 20;
inline constexpr int kQuestionColumn = 25;
inline constexpr int kReportColumn = 30;

// Blanks `columns` columns of the message line from its start, ending the line.
inline void blankMessageLine(Console& console, int columns) {
  console.placeCursor(kMessageRow, kMessageColumn);
  console.writeLine(std::string(static_cast<std::size_t>(columns), ' '));
}

}  // namespace vrxu

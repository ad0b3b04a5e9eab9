// Test helper: the characters of a drawn frame at a row, from a column.
#pragma once

#include <string>

#include "console/terminal.h"

namespace vrxu::testing {

inline std::string textAt(const Frame& frame, int row, int column, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += static_cast<char>(frame.cells[row - 1][column - 1 + i].character);
  }
  return text;
}

}  // namespace vrxu::testing

// The y/n questions of the editor's screens: the question stands on the screen and
// one key answers it.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vrxu {

// Waits for y or n in either case: true for y. Every other key, extended keys
// included, is read and ignored, and the screen stays as it is. A key typed ahead is
// the answer.
bool waitForYesNo(Console& console);

// Writes `question` at `row`, `column` (the block after it, where asked) and waits
// for its answer, as waitForYesNo.
enum class WithBlock { kNo, kYes };
bool askYesNo(Console& console, int row, int column, std::string_view question,
              WithBlock block = WithBlock::kNo);

}  // namespace vrxu

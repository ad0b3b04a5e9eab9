/*
 * Writes a question, with a block or an answer mark behind it, and reads keys until one of them is
 * y or n.
 */
#include "entry/yes_no.h"

#include <string>

#include "base/text.h"

namespace vrxu {

bool askYesNo(Console& console, int row, int column, std::string_view question, WithBlock block) {
  console.placeCursor(row, column);
  if (block == WithBlock::kYes) {
    console.writeText(question);
    console.writeBlock();
    console.writeLine("");
  } else {
    console.writeText(question);
    console.markAnswer();
    console.writeLine("");
  }
  return waitForYesNo(console);
}

bool waitForYesNo(Console& console) {
  for (;;) {
    // The whole key is compared, so a longer key that merely contains a Y does not count.
    const std::string answer = upperCase(console.waitKey());
    if (answer == "Y") return true;
    if (answer == "N") return false;
  }
}

}  // namespace vrxu

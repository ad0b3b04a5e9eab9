#include "entry/field_editor.h"

#include <algorithm>

#include "base/text.h"
#include "console/colours.h"
#include "console/keys.h"
#include "puzzles/puzzle_record.h"

namespace vrxu {

namespace {

constexpr char kBlock = '\xDB';
constexpr int kMessageRow = 21;

bool isKey(const std::string& key, char ordinary) { return key == std::string(1, ordinary); }

bool accepted(const std::string& key, const AllowedCharacters& allowed, FieldMode mode) {
  if (mode == FieldMode::PuzzleCharacters) {
    const std::string upper = upperCase(key);
    return std::find(allowed.begin(), allowed.end(), upper) != allowed.end();
  }
  // A record line cannot carry a double quote or a Ctrl+Z inside a text: the first
  // would end the text early, the second the whole file.
  return key.size() == 1 && key[0] != '\0' && key[0] != '"' && key[0] != '\x1A';
}

void blankMessageLine(Console& console) {
  console.placeCursor(kMessageRow, 20);
  console.writeLine(std::string(50, ' '));
}

void reportInvalid(Console& console) {
  console.placeCursor(kMessageRow, 30);
  console.setColours(colours::kLightRed, colours::kDarkBlue);
  console.writeLine("Invalid Character");
  console.setColours(colours::kYellow, colours::kDarkBlue);
}

}  // namespace

std::string FieldResult::text() const {
  std::string joined;
  for (int k = 0; k < count; ++k) joined += characters[static_cast<std::size_t>(k)];
  return joined;
}

FieldResult editField(Console& console, const AllowedCharacters& allowed, int maximumLength,
                      int row, int column, FieldMode mode) {
  FieldResult result;
  auto element = [&result](int i) -> std::string& {
    return result.characters[static_cast<std::size_t>(i - 1)];
  };
  int position = 1;
  int current = column;
  // Writes one blank where the block stands.
  auto removeBlock = [&] {
    console.placeCursor(row, current);
    console.writeText(" ");
  };

  for (;;) {
    console.placeCursor(row, current);
    console.writeText(std::string(1, kBlock));
    std::string key;
    while (key.empty()) key = console.waitKey();
    blankMessageLine(console);

    if (isKey(key, keys::kEnter) || isKey(key, keys::kTab)) {
      removeBlock();
      break;
    }
    if (isKey(key, keys::kBackspace) || (key == " " && position == 1)) {
      if (position > 1) {  // take one character back
        removeBlock();
        --current;
        --position;
        element(position).clear();
      }
      continue;
    }
    if (key == keys::extended(keys::scan::kDelete) && position == 1) {
      element(1) = std::string(kEraseMarker);
      removeBlock();  // the marker is not shown: the field looks empty
      result.count = 1;
      return result;
    }
    if (key == keys::extended(keys::scan::kShiftTab)) {
      result.back = true;
      removeBlock();
      break;
    }
    if (!accepted(key, allowed, mode)) {
      reportInvalid(console);
      continue;
    }
    element(position) = upperCase(key);
    console.placeCursor(row, current);
    console.writeText(element(position));
    ++current;
    ++position;
    if (position > maximumLength) break;  // typed full: ends by itself
  }

  // Finish: the count, without the blanks at the end.
  result.count = position - 1;
  if (result.count == 0) return result;
  int last = maximumLength;
  while (last >= 1 && (element(last).empty() || element(last) == " ")) {
    element(last).clear();
    --last;
  }
  result.count = std::min(result.count, last);
  return result;
}

}  // namespace vrxu

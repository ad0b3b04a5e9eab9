#include "entry/field_editor.h"

#include <cstdint>
#include <stdexcept>

#include "base/text.h"
#include "console/colours.h"
#include "console/keys.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/puzzle_record.h"

namespace vrxu {

namespace {

constexpr char kBlock = '\xDB';
constexpr int kMessageRow = 21;

bool isKey(const std::string& key, char ordinary) { return key == std::string(1, ordinary); }

bool accepted(const std::string& key, FieldMode mode) {
  if (key.size() != 1 || key[0] == '\0') return false;  // extended keys
  if (mode == FieldMode::kPuzzleCharacters) return isAllowedCharacter(upperCase(key)[0]);
  // A record line cannot carry a double quote or a Ctrl+Z inside a text: the first
  // would end the text early, the second the whole file. Nor does a text take the codes
  // that the console acts on (Tab and Enter end the field before they get here):
  // stored, they would wipe or move the screen wherever the text is shown.
  const auto byte = static_cast<std::uint8_t>(key[0]);
  return key[0] != '"' && key[0] != '\x1A' && !isControlCode(byte);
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

FieldResult editField(Console& console, int maximumLength, int row, int column, FieldMode mode) {
  if (maximumLength < 1 || maximumLength > kLongestField) {
    throw std::invalid_argument("editField: a field of " + std::to_string(maximumLength) +
                                " characters");
  }
  FieldResult result;
  std::string& typed = result.text;  // as typed, trailing blanks included until the end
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
    if (isKey(key, keys::kBackspace) || (key == " " && typed.empty())) {
      if (!typed.empty()) {  // take one character back
        removeBlock();
        --current;
        typed.pop_back();
      }
      continue;
    }
    if (key == keys::extended(keys::scan::kDelete) && typed.empty()) {
      removeBlock();  // the marker is not shown: the field looks empty
      result.text = kEraseMarker;
      return result;
    }
    if (key == keys::extended(keys::scan::kShiftTab)) {
      result.back = true;
      removeBlock();
      break;
    }
    if (!accepted(key, mode)) {
      reportInvalid(console);
      continue;
    }
    const std::string character = upperCase(key);
    console.placeCursor(row, current);
    console.writeGlyphs(character);
    typed += character;
    ++current;
    if (static_cast<int>(typed.size()) >= maximumLength) break;  // typed full: ends by itself
  }

  // The text never ends with a blank.
  const std::size_t last = typed.find_last_not_of(' ');
  typed.erase(last == std::string::npos ? 0 : last + 1);
  return result;
}

}  // namespace vrxu

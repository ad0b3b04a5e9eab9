#include "entry/field_editor.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/text.h"
#include "console/colours.h"
#include "console/keys.h"
#include "entry/message_line.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/puzzle_record.h"

namespace vrxu {

namespace {

bool isKey(const std::string& key, char ordinary) { return key == std::string(1, ordinary); }

// The keys that act in a field rather than type: Enter and Tab end it, Backspace takes
// a character back. Typed as their glyphs, they are characters that a text refuses.
bool actsInAField(std::uint8_t byte) {
  return byte == keys::kEnter || byte == keys::kTab || byte == keys::kBackspace;
}

// The character that `key` types, when the field takes it: the key's byte in upper
// case; nothing for a key the field refuses.
std::optional<char> typedCharacter(const std::string& key, FieldMode mode) {
  std::uint8_t byte = 0;
  if (const std::optional<std::uint8_t> glyph = keys::glyphCharacterByte(key)) {
    // A control code typed as its glyph: stored where its key would be, never the key.
    if (mode == FieldMode::kPuzzleCharacters || actsInAField(*glyph)) return std::nullopt;
    byte = *glyph;
  } else if (key.size() == 1 && key[0] != '\0' && key[0] != keys::kEscape) {
    byte = static_cast<std::uint8_t>(key[0]);
  } else {
    return std::nullopt;  // Esc, extended keys, characters without a glyph
  }
  const char character = upperCaseOf(static_cast<char>(byte));
  if (mode == FieldMode::kPuzzleCharacters) {
    if (!isAllowedCharacter(character)) return std::nullopt;
    return character;
  }
  // (Tab and Enter end the field before they get here.)
  if (!mayStandInText(byte)) return std::nullopt;
  return character;
}

// Every key first blanks columns 20 to 69 of the message line.
constexpr int kBlankedForEachKey = 50;

void blankMessageLine(Console& console) { vrxu::blankMessageLine(console, kBlankedForEachKey); }

void reportInvalid(Console& console) {
  console.placeCursor(kMessageRow, kReportColumn);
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
  const auto full = [&] { return static_cast<int>(typed.size()) >= maximumLength; };
  // Writes one blank where the block stands.
  auto removeBlock = [&] {
    console.placeCursor(row, current);
    console.writeText(" ");
  };
  // A key that types: a blank as the first character is nothing, a refused key is
  // reported, an accepted one is shown and kept.
  auto type = [&](const std::string& key) {
    if (key == " " && typed.empty()) return;
    const std::optional<char> character = typedCharacter(key, mode);
    if (!character) {
      reportInvalid(console);
      return;
    }
    console.placeCursor(row, current);
    console.writeGlyphs(std::string(1, *character));
    typed += *character;
    ++current;
  };

  for (;;) {
    console.placeCursor(row, current);
    console.writeBlock();
    std::string key;
    while (key.empty()) key = console.waitKey();
    blankMessageLine(console);

    if (const std::optional<std::string_view> pasted = keys::pastedCharacters(key)) {
      // Typing, character by character, up to the field's end; what does not fit is
      // dropped, and the field stays open for the key that ends it.
      for (const char c : *pasted) {
        if (full()) break;
        const auto byte = static_cast<std::uint8_t>(c);
        blankMessageLine(console);
        type(byte < 32 || byte == 127 ? keys::glyphCharacter(byte) : std::string(1, c));
      }
      continue;
    }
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
    if (full()) {  // filled by a paste: it takes no more
      reportInvalid(console);
      continue;
    }
    type(key);
    if (full()) break;  // typed full: the field ends by itself
  }

  // The text never ends with a blank.
  const std::size_t last = typed.find_last_not_of(' ');
  typed.erase(last == std::string::npos ? 0 : last + 1);
  return result;
}

}  // namespace vrxu

#include "terminal/renderer.h"

#include <algorithm>

#include "base/code_page.h"

namespace vrxu {

namespace {

bool isBlank(std::uint8_t c) { return c == ' ' || c == 0 || c == 255; }

// The letter of the line-drawing character (as terminal descriptions name them in
// acsc) that stands for a glyph outside UTF-8; 0 for none.
char lineDrawingLetter(std::uint8_t c) {
  // clang-format off
  switch (c) {
    case 179: case 186: return 'x';
    case 196: case 205: return 'q';
    case 180: case 181: case 182: case 185: return 'u';
    case 195: case 198: case 199: case 204: return 't';
    case 193: case 202: case 207: case 208: return 'v';
    case 194: case 203: case 209: case 210: return 'w';
    case 197: case 206: case 215: case 216: return 'n';
    case 183: case 184: case 187: case 191: return 'k';
    case 188: case 189: case 190: case 217: return 'j';
    case 192: case 200: case 211: case 212: return 'm';
    case 201: case 213: case 214: case 218: return 'l';
    case 176: case 177: case 178: return 'a';
    case 219: case 220: case 221: case 222: case 223: return '0';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    case 4: return '`';
    case 7: case 249: case 250: case 254: return '~';
    case 156: return '}';
    case 227: return '{';
    case 241: return 'g';
    case 242: return 'z';
    case 243: return 'y';
    case 248: return 'f';
    default: return 0;
  }
  // clang-format on
}

// The glyph of a byte on this terminal: its Unicode character in a UTF-8 locale;
// outside it a line-drawing character the terminal sends as a 7-bit byte, or a plain
// ASCII stand-in.
void glyphOf(std::uint8_t byte, const TerminalTraits& traits, DrawnCell& cell) {
  if (traits.utf8) {
    cell.glyph = cp437ToUnicode(byte);
    return;
  }
  const char letter = lineDrawingLetter(byte);
  if (letter != 0 && traits.lineDrawing[static_cast<unsigned char>(letter)]) {
    cell.glyph = static_cast<unsigned char>(letter);
    cell.lineDrawing = true;
    return;
  }
  cell.glyph = static_cast<unsigned char>(cp437ToAscii(byte));
}

}  // namespace

bool normalTextInPairZero(const TerminalTraits& traits) {
  if (!traits.defaultColours) return true;  // no colours of the terminal's own to take
  return emphasisOf(traits.colours, kNormalAttribute) == Emphasis::kPlain && traits.backColourErase;
}

short pairOf(int attribute, const TerminalTraits& traits) {
  if (traits.colours == ColourMode::kNone ||
      (attribute == kNormalAttribute && normalTextInPairZero(traits))) {
    return 0;
  }
  return static_cast<short>(1 + attribute);
}

DrawnRow renderRow(const Frame& frame, int row, const TerminalTraits& traits) {
  const auto& cells = frame.cells[static_cast<std::size_t>(row - 1)];
  const int blockAt = frame.blockRow == row ? frame.blockColumn : 0;
  DrawnRow drawn;
  // Where reverse video stands in for colour (the prompts without colour), it marks
  // the words only: blanks that end a run of such text stay plain, so that the block
  // after "Make Selection   " stands apart from the prompt.
  bool wordFollows = false;
  for (int c = kColumns; c >= 1; --c) {
    const Cell& cell = cells[static_cast<std::size_t>(c - 1)];
    DrawnCell& out = drawn[static_cast<std::size_t>(c - 1)];
    const Emphasis emphasis = emphasisOf(traits.colours, cell.foreground);
    out.bold = emphasis == Emphasis::kBold;
    out.reverse = emphasis == Emphasis::kReverse;
    out.pair = pairOf(cell.foreground, traits);
    glyphOf(cell.character, traits, out);
    if (c == blockAt) {
      // The block as the terminal can show it: its glyph, or, where there is none or
      // it stands in reverse video (where a block would show as the background), a
      // blank in reverse video, which cannot be taken for a typed character.
      const bool hasGlyph = traits.utf8 || out.lineDrawing;
      if (out.reverse || !hasGlyph) {
        out.glyph = U' ';
        out.lineDrawing = false;
        out.reverse = true;
      }
      wordFollows = false;
      continue;
    }
    if (out.reverse && isBlank(cell.character)) {
      out.reverse = wordFollows;
      continue;
    }
    wordFollows = out.reverse;
  }
  return drawn;
}

std::pair<int, int> visibleCursorOf(const Frame& frame) {
  if (frame.blockRow != 0) return {frame.blockRow, frame.blockColumn};
  if (frame.answerRow != 0) return {frame.answerRow, frame.answerColumn};
  return {frame.cursorRow, std::min(frame.cursorColumn, kColumns)};
}

int rowsNeeded(const Frame& frame) {
  for (const Cell& c : frame.cells[kRows - 1]) {
    if (!isBlank(c.character)) return kRows;
  }
  return kRows - 1;
}

}  // namespace vrxu

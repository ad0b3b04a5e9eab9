// The renderer: what each cell of a frame becomes on a terminal, given what the
// terminal can do. A pure function, so that every choice is table-tested: a Frame and
// the terminal's traits in, cells with their glyph, attributes and colour pair out;
// the session hands them to ncurses. It also says where a cursor that cannot hide
// stands, and how many rows a frame needs.
#pragma once

#include <array>
#include <utility>

#include "console/terminal.h"
#include "terminal/colour_choice.h"

namespace vrxu {

struct TerminalTraits {
  ColourMode colours = ColourMode::kNone;
  bool utf8 = true;
  bool defaultColours = false;   // the terminal's own colours can be returned to (op)
  bool backColourErase = false;  // it clears in the colours set (bce), not its own
  // Outside UTF-8: the line-drawing characters, by their letter in the terminal's
  // description (acsc), that the terminal sends as a 7-bit byte. Others are never sent
  // (an 8-bit byte reaches a UTF-8 terminal as a broken character).
  std::array<bool, 128> lineDrawing{};
};

struct DrawnCell {
  char32_t glyph = U' ';     // a character, or the letter of a line-drawing one
  bool lineDrawing = false;  // the glyph is a line-drawing letter (outside UTF-8)
  bool bold = false;
  bool reverse = false;
  short pair = 0;  // see pairOf
  bool operator==(const DrawnCell&) const = default;
};
using DrawnRow = std::array<DrawnCell, kColumns>;

// Row `row` (1 to 25) of `frame`.
DrawnRow renderRow(const Frame& frame, int row, const TerminalTraits& traits);

// The colour pairs the cells use: pair 1 + f is text attribute f (0 to 15) on the
// frame's background. Pair 0 is the program's normal text (yellow, 14), the colours a
// terminal returns to after every update, so that typing sends no colour changes;
// except where normal text needs an attribute as well (bold, with 8 colours), whose
// reset after every update resets the colours too, and where the terminal cannot clear
// in colours (no bce), so that clearing it in pair 0 would write every cell once in
// those colours before the frame writes them again: pair 0 is then the terminal's own
// colours (cleared at once), and normal text gets a pair of its own like every other.
inline constexpr int kNormalAttribute = 14;
bool normalTextInPairZero(const TerminalTraits& traits);
short pairOf(int attribute, const TerminalTraits& traits);

// Where the terminal's cursor stands where it cannot be hidden: on the block, else where
// the answer to a question goes, else at the model's cursor (row and column, from 1).
std::pair<int, int> visibleCursorOf(const Frame& frame);

// The rows a frame needs: 24 while its row 25 is empty (the usual 80 x 24 window).
int rowsNeeded(const Frame& frame);

}  // namespace vrxu

// Which colours a terminal gets for the PC colours: a pure function of what the
// terminal's description offers, so that every tier can be tested without a terminal.
// Direct colour where the description has RGB; else indices above 15 of the 256
// palette (users theme 0 to 15); else 16 colours; else 8 with bold for the bright
// ones. The terminal's palette is never changed.
#pragma once

namespace vrxu {

enum class ColourMode { kNone, kEight, kSixteen, k256, kDirect };

// `colors` and `pairs` as the description gives them (COLORS, COLOR_PAIRS); `rgb`
// whether it has the RGB flag.
ColourMode chooseColourMode(bool hasColours, int colors, int pairs, bool rgb);

// The terminal's colour number for PC text attribute 0 to 15: 0xRRGGBB in direct
// colour, else a palette index.
int foregroundColour(ColourMode mode, int attribute);
// The terminal's colour number for display colour 0 to 63.
int backgroundColour(ColourMode mode, int displayColour);
// What stands in for colour where there is little or none. With 8 colours the bright
// attributes (8 to 15) are bold. Without colour (the terminal has none, or NO_COLOR is
// set), normal text (yellow, 14) is plain, light red (12: the prompts, the help titles,
// "Invalid Character") is in reverse video, and the other bright ones are bold.
enum class Emphasis { kPlain, kBold, kReverse };
Emphasis emphasisOf(ColourMode mode, int attribute);

}  // namespace vrxu

// The PC colours that the program's screens use, by name. Foregrounds are text
// attributes 0 to 15; the background is a display colour 0 to 63.
#pragma once

namespace vrxu::colours {

inline constexpr int kLightGreen = 10;  // the help viewer's Enter prompts
inline constexpr int kLightRed = 12;    // the menu prompt, the help titles, a refused key
inline constexpr int kYellow = 14;      // normal text
inline constexpr int kDarkBlue = 8;     // the background: display colour 8, blue at one third

}  // namespace vrxu::colours

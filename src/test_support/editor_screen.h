// Test helper: the screen as the editor starts every session, so that what a test
// draws on it comes out as the editor would draw it.
#pragma once

#include "console/colours.h"
#include "console/console.h"

namespace vrxu::testing {

// Text mode, yellow on dark blue, cleared.
inline void startEditorScreen(Console& console) {
  console.setDisplayMode();
  console.setColours(colours::kYellow, colours::kDarkBlue);
  console.clearScreen();
}

}  // namespace vrxu::testing

#include "help/help_viewer.h"

#include "console/keys.h"
#include "records/record_file.h"

namespace vrxu {

void waitForEnter(Console& console) {
  while (console.waitKey() != std::string(1, keys::kEnter)) {
  }
}

void showHelp(Console& console, FileSystem& fs) {
  console.clearScreen();
  console.setColours(12, 8);
  console.placeCursor(1, 25);
  console.writeLine("VERBISCAPE  WORD  PUZZLES");
  console.placeCursor(console.cursorRow(), 27);
  console.writeLine("MODIFY  USER  PUZZLES  HELP");
  console.setColours(14, 8);
  console.setScrollRegion(4, 24);
  console.clearScrollRegion();
  console.placeCursor(4, 1);

  RecordFile file(fs);
  file.openForReading(kHelpFile);
  while (!file.atEnd()) {
    const float number = file.readNumber();
    const std::string text = file.readText();
    if (number == 1.0f) {
      console.placeCursor(console.cursorRow(), 30);
      console.setColours(10, 8);
      console.writeText("Enter to Continue");
      waitForEnter(console);
      console.setColours(14, 8);
      console.clearScrollRegion();
    } else {
      console.placeCursor(5);
      console.writeLine(text);
    }
  }
  file.closeFile();

  console.placeCursor(console.cursorRow(), 25);
  console.setColours(10, 8);
  console.writeText("End of Help,     Press Enter");
  waitForEnter(console);
  console.setColours(14, 8);
  console.resetScrollRegion();
  console.clearScreen();
}

}  // namespace vrxu

/*
 * Shows the help file under a fixed two-line title, one page at a time. Records scroll through
 * rows 4 to 24, a record that ends the page stops for Enter, and the end of the file stops once
 * more before the screen is cleared.
 */
#include "help/help_viewer.h"

#include "console/colours.h"
#include "console/keys.h"
#include "records/file_bytes.h"
#include "records/game_files.h"
#include "records/help_record.h"
#include "records/record_reader.h"

namespace vrxu {

void waitForEnter(Console& console) {
  // Other keys are read and dropped.
  while (console.waitKey() != std::string(1, keys::kEnter)) {
  }
}

void showHelp(Console& console, FileSystem& fs) {
  console.clearScreen();
  console.setColours(colours::kLightRed, colours::kDarkBlue);
  console.placeCursor(1, 25);
  console.writeLine("VERBISCAPE  WORD  PUZZLES");
  console.placeCursor(console.cursorRow(), 27);
  console.writeLine("MODIFY  USER  PUZZLES  HELP");
  console.setColours(colours::kYellow, colours::kDarkBlue);
  console.setScrollRegion(4, 24);
  console.clearScrollRegion();
  console.placeCursor(4, 1);

  const FileBytes bytes = readWholeFile(fs, kHelpFile);
  // Reads from a view of bytes, which must therefore outlive the reader.
  RecordReader file(bytes.view(), kHelpFile);
  while (!file.atEnd()) {
    const HelpRecord record = readHelpRecord(file);
    if (record.endsThePage()) {
      console.placeCursor(console.cursorRow(), 30);
      console.setColours(colours::kLightGreen, colours::kDarkBlue);
      console.writeText("Enter to Continue");
      waitForEnter(console);
      // Back to yellow before the next page's text, which sets no colour itself.
      console.setColours(colours::kYellow, colours::kDarkBlue);
      console.clearScrollRegion();
    } else {
      console.placeCursor(5);
      console.writeLine(record.text);
    }
  }

  console.placeCursor(console.cursorRow(), 25);
  console.setColours(colours::kLightGreen, colours::kDarkBlue);
  console.writeText("End of Help,     Press Enter");
  waitForEnter(console);
  console.setColours(colours::kYellow, colours::kDarkBlue);
  // Otherwise later screens would keep scrolling within rows 4 to 24.
  console.resetScrollRegion();
  console.clearScreen();
}

}  // namespace vrxu

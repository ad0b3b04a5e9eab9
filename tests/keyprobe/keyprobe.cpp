// A test program for the terminal layer: it draws a small frame and reports every key
// the terminal layer decodes, both on the screen and as a line "key 00 48" (the key's
// bytes in hex) appended to the file named by its one argument. It starts with a line
// "ready escdelay=N" and runs until a signal ends it. The key ~ also writes on row 25,
// which a window of 24 rows cannot show.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "base/fatal_error.h"
#include "console/console.h"
#include "terminal/curses_terminal.h"

namespace {

void report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(fd, text.data(), text.size());
}

std::string hexOf(const std::string& key) {
  std::string text;
  char byte[4];
  for (unsigned char c : key) {
    std::snprintf(byte, sizeof byte, " %02X", c);
    text += byte;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <report file>\n", argv[0]);
    return 2;
  }
  const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(argv[1]);
    return 2;
  }
  std::setlocale(LC_CTYPE, "");  // as the editor does: the terminal's character set
  vrxu::CursesTerminal terminal;
  vrxu::Console console(terminal);
  console.setDisplayMode();
  console.setColours(14, 8);
  console.clearScreen();
  console.writeLine("Key probe");
  console.setColours(12, 8);
  console.writeLine("\xDB\xB0\x01");
  console.setColours(14, 8);
  report(fd, "ready escdelay=" + std::to_string(terminal.keyCodes().escapeDelayMs));
  try {
    for (;;) {
      const std::string key = console.waitKey();
      report(fd, "key" + hexOf(key));
      console.writeLine("key" + hexOf(key));
      if (key == "~") {
        const int row = console.cursorRow();
        console.placeCursor(25, 1);
        console.writeText("row 25 in use");
        console.placeCursor(row, 1);
      }
    }
  } catch (const vrxu::SignalExit& signal) {
    terminal.restore();
    return 128 + signal.signalNumber;
  }
}

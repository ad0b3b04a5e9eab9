// CursesTerminal: the real terminal, through ncursesw. It owns the terminal from
// construction to restore(): alternate screen, raw keys without echo, hidden cursor,
// colours by what the terminal offers (direct colour, 256, 16 or 8), code page 437
// glyphs as Unicode (or ASCII and line drawing outside UTF-8 locales). It draws a
// frame only when the program is about to wait, and waits without using the CPU.
// SIGTERM, SIGHUP and SIGINT end a wait with SignalExit; the caller restores.
#pragma once

#include <memory>
#include <string>

#include "console/terminal.h"
#include "terminal/key_decoder.h"

namespace vrxu {

class CursesTerminal final : public Terminal {
 public:
  // Takes over standard input and output, in the character set of the locale's
  // character type (which the program sets from the environment first). Throws
  // std::runtime_error with a message for the user when the terminal cannot be used.
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back as it was before; later calls do nothing.
  void restore();

  std::string pollKey() override;
  void discardTypeAhead() override;
  std::string waitKey(const Frame& frame) override;
  void show(const Frame& frame) override;
  void pause(int milliseconds) override;
  int rows() const override;
  bool interactive() const override;
  int pendingSignal() const override;
  void keepLastWords(const std::string& line) override;

  const KeyCodeTable& keyCodes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vrxu

#include "terminal/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/fatal_error.h"
#include "terminal/colour_choice.h"
#include "terminal/curses_input.h"
#include "terminal/renderer.h"
#include "terminal/signals.h"

namespace vrxu {

namespace {

std::string* gCollected = nullptr;  // where collectByte puts what tputs sends

int collectByte(int byte) {
  gCollected->push_back(static_cast<char>(byte));
  return byte;
}

// A capability's string as the terminal gets it, padding left out.
std::string capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  gCollected = &out;
  tputs(value, 1, collectByte);
  gCollected = nullptr;
  return out;
}

// Bytes for the terminal at once, beside what ncurses sends (a mode it knows nothing of).
void sendNow(const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// Why the editor cannot run here before any terminal description is read, or the
// empty text.
std::string noTerminal() {
  if (::isatty(STDIN_FILENO) == 0) {
    return "standard input is not a terminal: start vrxu in a terminal, with the keyboard "
           "as its input";
  }
  if (::isatty(STDOUT_FILENO) == 0) {
    return "standard output is not a terminal: start vrxu in a terminal, without "
           "redirecting its output";
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return "TERM is not set: set it to the type of your terminal, for example "
           "TERM=xterm-256color";
  }
  return {};
}

// The line-drawing characters (by their acsc letter) that the terminal sends as a
// 7-bit byte; ncurses draws the others as stand-ins, or sends 8-bit bytes (TERM=ansi).
std::array<bool, 128> lineDrawingOfTheTerminal() {
  std::array<bool, 128> lineDrawing{};
  const char* pairs = tigetstr(const_cast<char*>("acsc"));
  if (pairs == nullptr || pairs == reinterpret_cast<char*>(-1)) return lineDrawing;
  for (std::size_t i = 0; pairs[i] != '\0' && pairs[i + 1] != '\0'; i += 2) {
    const auto letter = static_cast<unsigned char>(pairs[i]);
    if (letter < 128) lineDrawing[letter] = static_cast<unsigned char>(pairs[i + 1]) < 0x80;
  }
  return lineDrawing;
}

std::string termName() {
  const char* term = std::getenv("TERM");
  return std::string("TERM=") + (term != nullptr ? term : "");
}

}  // namespace

// The session: the terminal from set-up to teardown, in named steps; it draws frames
// through the renderer and waits for keys through the input.
struct CursesTerminal::State {
  SCREEN* screen = nullptr;
  bool active = false;  // between newterm and endwin
  bool savedModes = false;
  bool cursorHidden = true;  // whether the terminal could hide its cursor
  std::string afterLeaving;  // sent once the terminal is given back (see restore)
  std::string pasteOn;       // what marks pastes, and what stops it
  std::string pasteOff;
  std::string plainAttributes;  // what returns the terminal to plain attributes and colours
  bool drawnOnce = false;
  termios modes{};  // the terminal's modes before the editor changed them
  TerminalTraits traits;
  std::optional<CursesInput> input;
  int pairsBackground = -1;
  unsigned bellsRung = 0;
  unsigned clearsDrawn = 0;
  Frame last;  // what a resize draws again
  // LINES and COLUMNS as the environment had them (nullopt: not set).
  std::pair<const char*, std::optional<std::string>> sizeVariables[2] = {{"LINES", {}},
                                                                         {"COLUMNS", {}}};

  void useTheCharacterTypeOfTheEnvironment();
  void setTheSizeVariablesAside();
  void startCurses();
  void setTheInputModes();
  void chooseTheColours();
  void learnTheKeys();
  void startTheSignals();
  void restore();

  // What a signal asked for: a noted SIGTERM, SIGHUP or SIGINT ends the program here; a
  // suspend stops it until it is continued, with the terminal given back meanwhile.
  void actOnSignals() {
    if (const int signal = signals::pending(); signal != 0) throw SignalExit{signal};
    if (signals::takeSuspend()) suspend();
  }

  void suspend() {
    sendNow(pasteOff);
    endwin();
    signals::stopUntilContinued();
    sendNow(pasteOn);
    repaintWhole();
    draw(last);
  }

  // The next update repaints the whole terminal. Output of another program may have
  // left it in attributes of its own (a colour, where the editor sets none): they are
  // reset first, so that the repaint starts from what ncurses takes the terminal for.
  void repaintWhole() {
    if (drawnOnce) {  // before the first frame, ncurses has just set plain attributes
      vidattr(A_NORMAL);
      putp(plainAttributes.c_str());
    }
    clearok(curscr, TRUE);
  }

  // A terminal that no longer takes what is written to it (it went away, or fails
  // with an I/O error) is as good as hung up: the editor ends, nothing waits on it.
  static void requireWritable() {
    if (::write(STDOUT_FILENO, "", 0) < 0 && errno != EINTR && errno != EAGAIN) {
      throw SignalExit{SIGHUP};
    }
  }

  // Sleeps until input or a signal arrives; input that has ended is a hang-up.
  void block() {
    const bool open = input->sleep();
    actOnSignals();
    if (!open) throw SignalExit{SIGHUP};
  }

  void preparePairs(int background) {
    if (traits.colours == ColourMode::kNone || background == pairsBackground) return;
    const int back = backgroundColour(traits.colours, background);
    if (normalTextInPairZero(traits)) {
      assume_default_colors(foregroundColour(traits.colours, kNormalAttribute), back);
    } else {
      assume_default_colors(-1, -1);
    }
    for (int f = 0; f < 16; ++f) {
      init_extended_pair(1 + f, foregroundColour(traits.colours, f), back);
    }
    pairsBackground = background;
  }

  static attr_t attributesOf(const DrawnCell& cell) {
    return (cell.bold ? A_BOLD : A_NORMAL) | (cell.reverse ? A_REVERSE : A_NORMAL);
  }

  void drawRow(const Frame& frame, int row) {
    const DrawnRow drawn = renderRow(frame, row + 1, traits);
    if (traits.utf8) {
      cchar_t line[kColumns];
      for (int c = 0; c < kColumns; ++c) {
        const DrawnCell& cell = drawn[static_cast<std::size_t>(c)];
        const wchar_t glyph[2] = {static_cast<wchar_t>(cell.glyph), 0};
        setcchar(&line[c], glyph, attributesOf(cell), cell.pair, nullptr);
      }
      mvadd_wchnstr(row, 0, line, kColumns);
    } else {
      chtype line[kColumns];
      for (int c = 0; c < kColumns; ++c) {
        const DrawnCell& cell = drawn[static_cast<std::size_t>(c)];
        const chtype glyph = cell.lineDrawing ? NCURSES_ACS(static_cast<char>(cell.glyph))
                                              : static_cast<chtype>(cell.glyph);
        line[c] = glyph | attributesOf(cell) | static_cast<chtype>(COLOR_PAIR(cell.pair));
      }
      mvaddchnstr(row, 0, line, kColumns);
    }
  }

  static bool fits(const Frame& frame) {
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    return rows >= rowsNeeded(frame) && cols >= kColumns;
  }

  void draw(const Frame& frame) {
    if (&frame != &last) last = frame;
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    preparePairs(frame.background);
    // Blanks in the normal colours, also beyond the frame in a larger window.
    wbkgdset(stdscr, static_cast<chtype>(' ') |
                         static_cast<chtype>(COLOR_PAIR(pairOf(kNormalAttribute, traits))));
    werase(stdscr);
    if (fits(frame)) {
      for (int r = 0; r < kRows && r < rows; ++r) drawRow(frame, r);
      if (!cursorHidden) {
        const auto [row, column] = visibleCursorOf(frame);
        wmove(stdscr, row - 1, column - 1);
      }
    } else if (rows > 0 && cols > 0) {
      const std::string notice =
          "Please make the window at least 80 x " + std::to_string(rowsNeeded(frame));
      const int length = std::min(cols, static_cast<int>(notice.size()));
      wattr_set(stdscr, A_NORMAL, pairOf(kNormalAttribute, traits), nullptr);
      mvaddnstr(rows / 2, (cols - length) / 2, notice.c_str(), length);
      wattr_set(stdscr, A_NORMAL, 0, nullptr);
    }
    if (frame.bells != bellsRung) {
      beep();
      bellsRung = frame.bells;
    }
    // After the program cleared the whole screen, the terminal is repainted entirely,
    // so that nothing another program wrote on it stays; otherwise only changes go out.
    if (frame.clears != clearsDrawn) {
      repaintWhole();
      clearsDrawn = frame.clears;
    }
    wnoutrefresh(stdscr);
    doupdate();
    drawnOnce = true;
    requireWritable();
  }
};

// Setting up, step by step. Each step that changes something outside the object
// leaves a mark that restore() undoes, so a failure at any step puts everything back.
void CursesTerminal::State::useTheCharacterTypeOfTheEnvironment() {
  // The program took the character type from the environment (main): the terminal's
  // character set.
  traits.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void CursesTerminal::State::setTheSizeVariablesAside() {
  // The window's real size, whatever LINES and COLUMNS say: they are set aside while
  // the editor has the terminal and put back for the program started after it.
  for (auto& [name, value] : sizeVariables) {
    if (const char* set = std::getenv(name)) {
      value = set;
      ::unsetenv(name);
    }
  }
}

void CursesTerminal::State::startCurses() {
  use_extended_names(TRUE);
  if (const std::string why = noTerminal(); !why.empty()) throw std::runtime_error(why);
  savedModes = ::tcgetattr(STDOUT_FILENO, &modes) == 0;
  screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    throw std::runtime_error("no description of the terminal " + termName() +
                             " is installed: install the terminal descriptions (the "
                             "ncurses-term package), or use TERM=xterm-256color");
  }
  set_term(screen);
  active = true;
  // Without an alternate screen the editor's screen stays under the shell once it is
  // given back: it is then cleared in the terminal's own colours.
  if (capability("smcup").empty()) {
    afterLeaving = capability("sgr0") + capability("op") + capability("clear");
  }
  if (capability("cup").empty()) {
    throw std::runtime_error("the terminal " + termName() +
                             " cannot place the cursor: vrxu needs a full-screen terminal, "
                             "for example TERM=xterm-256color");
  }
}

void CursesTerminal::State::setTheInputModes() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);  // keys are read through a pad of the input's, with its keypad
  // All eight bits of every byte typed come through as the terminal's modes allow; the
  // terminal's own meta mode (xterm's \E[?1034h) is left as it is, never turned on.
  cursorHidden = curs_set(0) != ERR;
  // No cursor move after each update while the cursor is hidden; where it cannot be,
  // it is put on the block.
  leaveok(stdscr, cursorHidden ? TRUE : FALSE);
  traits.lineDrawing = lineDrawingOfTheTerminal();
  // A paste marked as such: typing, never keys. The description's own sequences where
  // it has them; else the common ones, as many descriptions (screen, linux) lack them
  // although the terminal around them (tmux) marks pastes, and a terminal that does not
  // know the mode ignores it.
  pasteOn = capability("BE");
  pasteOff = capability("BD");
  if (pasteOn.empty() || pasteOff.empty()) {
    pasteOn = "\x1b[?2004h";
    pasteOff = "\x1b[?2004l";
  }
  sendNow(pasteOn);
}

void CursesTerminal::State::chooseTheColours() {
  // NO_COLOR set and not empty: no colour at all, as terminal programs commonly do.
  const char* noColour = std::getenv("NO_COLOR");
  const bool colourWanted = noColour == nullptr || *noColour == '\0';
  const bool colour = colourWanted && has_colors() && start_color() == OK;
  traits.colours =
      chooseColourMode(colour, COLORS, COLOR_PAIRS, tigetflag(const_cast<char*>("RGB")) > 0);
  traits.defaultColours = colour && !capability("op").empty();
  traits.backColourErase = tigetflag(const_cast<char*>("bce")) > 0;
  // Raw, for putp, which pads them as the terminal needs.
  for (const char* name : {"sgr0", "op"}) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) plainAttributes += value;
  }
}

void CursesTerminal::State::learnTheKeys() {
  input.emplace(traits.utf8);
  input->learnTheKeys();
}

void CursesTerminal::State::startTheSignals() {
  // What a signal that ends the program sends before it does: plain attributes, the
  // normal screen (or a cleared one where there is no other), the cursor, the keypad.
  if (savedModes) {
    std::string leave = pasteOff + capability("sgr0");
    const std::string normalScreen = capability("rmcup");
    leave += normalScreen.empty() ? capability("clear") : normalScreen;
    leave += capability("cnorm") + capability("rmkx");
    signals::setTerminalRestore(STDOUT_FILENO, modes, leave);
  }
  signals::install(input->openWakePipe());
}

void CursesTerminal::State::restore() {
  // No signal between the steps: one that comes is acted on once the terminal is back
  // (a noted one stays noted; the handlers stay until the program ends or starts the
  // main game program, which gets the default actions).
  const signals::HeldBack heldBack;
  signals::stopWaking();
  signals::clearTerminalRestore();
  if (active) {
    sendNow(pasteOff);
    endwin();
    if (!afterLeaving.empty()) sendNow(afterLeaving);
  }
  active = false;
  if (input) input->closeWakePipe();
  if (screen != nullptr) delscreen(screen);
  screen = nullptr;
  for (auto& [name, value] : sizeVariables) {
    if (value) ::setenv(name, value->c_str(), 1);
    value.reset();
  }
}

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
  State& s = *state_;
  try {
    s.useTheCharacterTypeOfTheEnvironment();
    s.setTheSizeVariablesAside();
    s.startCurses();
    s.setTheInputModes();
    s.chooseTheColours();
    s.learnTheKeys();
    s.startTheSignals();
  } catch (...) {
    s.restore();
    throw;
  }
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::restore() { state_->restore(); }

int CursesTerminal::pendingSignal() const { return signals::pending(); }

void CursesTerminal::keepLastWords(const std::string& line) { signals::setLastWords(line); }

// One poll takes one unit of input: a key that decodes to nothing (a key the program
// does not know, a character outside code page 437) or a resize uses up the poll as
// well, so that a count of polls counts what the user typed.
std::string CursesTerminal::pollKey() {
  State& s = *state_;
  const Input in = s.input->read(0);
  if (in.none()) return {};
  if (in.is(SequenceKey::kResize)) {
    s.draw(s.last);
    return {};
  }
  return decodeKey(in, *s.input, s.input->keys());
}

void CursesTerminal::discardTypeAhead() {
  State& s = *state_;
  for (Input in = s.input->read(0); !in.none(); in = s.input->read(0)) {
    if (in.is(SequenceKey::kResize)) s.draw(s.last);
  }
}

std::string CursesTerminal::waitKey(const Frame& frame) {
  State& s = *state_;
  bool drawn = false;
  for (;;) {
    s.actOnSignals();
    const Input in = s.input->read(0);
    if (in.none()) {
      if (!drawn) {
        s.draw(frame);
        drawn = true;
      } else {
        s.block();
      }
      continue;
    }
    if (in.is(SequenceKey::kResize)) {
      s.draw(frame);
      drawn = true;
      continue;
    }
    std::string key = decodeKey(in, *s.input, s.input->keys());
    // Ctrl+L repaints the whole terminal from the screen model, as terminal programs
    // do; the program then takes the key as it takes it anywhere else.
    if (key == "\x0c") {
      s.repaintWhole();
      s.draw(frame);
    }
    // While the window is too small the screen shows only a notice: keys typed then
    // would act on a screen nobody sees, so they are dropped.
    if (!key.empty() && State::fits(frame)) return key;
  }
}

void CursesTerminal::show(const Frame& frame) { state_->draw(frame); }

void CursesTerminal::pause(int milliseconds) {
  State& s = *state_;
  s.actOnSignals();
  s.input->pause(milliseconds);
  s.actOnSignals();
}

int CursesTerminal::rows() const {
  int height = 0;
  int width = 0;
  getmaxyx(stdscr, height, width);
  return height;
}

bool CursesTerminal::interactive() const {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

const KeyCodeTable& CursesTerminal::keyCodes() const { return state_->input->keys(); }

}  // namespace vrxu

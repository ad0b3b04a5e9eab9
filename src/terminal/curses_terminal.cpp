#include "terminal/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/code_page.h"
#include "base/fatal_error.h"
#include "base/platform.h"
#include "terminal/colour_choice.h"
#include "terminal/signals.h"

namespace vrxu {

namespace {

bool isBlank(std::uint8_t c) { return c == ' ' || c == 0 || c == 255; }

constexpr std::uint8_t kBlock = 219;  // the solid block of code page 437

// A line-drawing character, where the terminal's line-drawing set has one that goes out
// as a 7-bit byte: an 8-bit one (TERM=ansi maps the block to 0xDB) would reach a UTF-8
// terminal as a broken character and shift every cell after it.
bool sevenBit(chtype lineDrawing) { return (lineDrawing & A_CHARTEXT) < 0x80; }

chtype lineDrawingGlyph(std::uint8_t c);

// A line-drawing or symbol character of the terminal for a glyph, outside UTF-8; a
// plain ASCII stand-in where the terminal has none to send.
chtype fallbackGlyph(std::uint8_t c) {
  const chtype glyph = lineDrawingGlyph(c);
  if ((glyph & A_ALTCHARSET) != 0 && !sevenBit(glyph)) {
    return static_cast<unsigned char>(cp437ToAscii(c));
  }
  return glyph;
}

chtype lineDrawingGlyph(std::uint8_t c) {
  // clang-format off
  switch (c) {
    case 179: case 186: return ACS_VLINE;
    case 196: case 205: return ACS_HLINE;
    case 180: case 181: case 182: case 185: return ACS_RTEE;
    case 195: case 198: case 199: case 204: return ACS_LTEE;
    case 193: case 202: case 207: case 208: return ACS_BTEE;
    case 194: case 203: case 209: case 210: return ACS_TTEE;
    case 197: case 206: case 215: case 216: return ACS_PLUS;
    case 183: case 184: case 187: case 191: return ACS_URCORNER;
    case 188: case 189: case 190: case 217: return ACS_LRCORNER;
    case 192: case 200: case 211: case 212: return ACS_LLCORNER;
    case 201: case 213: case 214: case 218: return ACS_ULCORNER;
    case 176: case 177: case 178: return ACS_CKBOARD;
    case 219: case 220: case 221: case 222: case 223: return ACS_BLOCK;
    case 24: case 30: return ACS_UARROW;
    case 25: case 31: return ACS_DARROW;
    case 16: case 26: return ACS_RARROW;
    case 17: case 27: return ACS_LARROW;
    case 4: return ACS_DIAMOND;
    case 7: case 249: case 250: case 254: return ACS_BULLET;
    case 156: return ACS_STERLING;
    case 227: return ACS_PI;
    case 241: return ACS_PLMINUS;
    case 242: return ACS_GEQUAL;
    case 243: return ACS_LEQUAL;
    case 248: return ACS_DEGREE;
    default: return static_cast<unsigned char>(cp437ToAscii(c));
  }
  // clang-format on
}

// Key sequences that terminals commonly send, taught to ncurses where the terminal's
// description lacks them (a TERM that does not quite match the terminal), so that
// such keys still arrive whole.
void defineCommonSequences(KeyCodeTable& keys) {
  auto define = [&keys](const std::string& sequence, int code) {
    const int known = key_defined(sequence.c_str());
    if (known == 0) {
      define_key(sequence.c_str(), code);
    } else if (known > KEY_MAX) {
      keys.aliases.emplace(known, code);  // an extended name of the description
    }
  };
  static const struct {
    const char* sequence;
    int code;
  } kPlain[] = {
      {"\x1b[A", KEY_UP},
      {"\x1b[B", KEY_DOWN},
      {"\x1b[C", KEY_RIGHT},
      {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},
      {"\x1bOB", KEY_DOWN},
      {"\x1bOC", KEY_RIGHT},
      {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME},
      {"\x1b[F", KEY_END},
      {"\x1bOH", KEY_HOME},
      {"\x1bOF", KEY_END},
      {"\x1b[1~", KEY_HOME},
      {"\x1b[4~", KEY_END},
      {"\x1b[7~", KEY_HOME},
      {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},
      {"\x1b[3~", KEY_DC},
      {"\x1b[5~", KEY_PPAGE},
      {"\x1b[6~", KEY_NPAGE},
      {"\x1b[Z", KEY_BTAB},
      // The Linux console's F1 to F5, which terminals send in their Linux key mode.
      {"\x1b[[A", KEY_F(1)},
      {"\x1b[[B", KEY_F(2)},
      {"\x1b[[C", KEY_F(3)},
      {"\x1b[[D", KEY_F(4)},
      {"\x1b[[E", KEY_F(5)},
  };
  for (const auto& k : kPlain) define(k.sequence, k.code);

  // F1 to F12, and with Shift, Ctrl and Alt in the xterm form (F13 and up).
  static const char* const kFunctionTails[12] = {"P",  "Q",  "R",  "S",  "15", "17",
                                                 "18", "19", "20", "21", "23", "24"};
  for (int n = 0; n < 12; ++n) {
    const bool ss3 = n < 4;
    define(std::string(ss3 ? "\x1bO" : "\x1b[") + kFunctionTails[n] + (ss3 ? "" : "~"),
           KEY_F(n + 1));
    if (keys.linuxFunctionKeys) continue;
    for (const auto& [modifier, offset] : {std::pair{'2', 12}, {'5', 24}, {'3', 48}}) {
      const std::string sequence =
          ss3 ? std::string("\x1b[1;") + modifier + kFunctionTails[n]
              : std::string("\x1b[") + kFunctionTails[n] + ";" + modifier + "~";
      define(sequence, KEY_F(n + 1 + offset));
    }
  }

  // Ctrl with the cursor keys: a code of our own where the description has none.
  int privateCode = 0x7000;
  for (const auto& [sequence, code] : {std::pair{"\x1b[1;5D", &keys.ctrlLeft},
                                       {"\x1b[1;5C", &keys.ctrlRight},
                                       {"\x1b[1;5H", &keys.ctrlHome},
                                       {"\x1b[1;5F", &keys.ctrlEnd},
                                       {"\x1b[6;5~", &keys.ctrlPageDown},
                                       {"\x1b[5;5~", &keys.ctrlPageUp}}) {
    ++privateCode;
    if (*code != -1) continue;
    const int known = key_defined(sequence);
    if (known > 0) {
      *code = known;
    } else if (known == 0 && define_key(sequence, privateCode) == OK) {
      *code = privateCode;
    }
  }
}

}  // namespace

struct CursesTerminal::State final : InputReader {
  SCREEN* screen = nullptr;
  bool active = false;  // between newterm and endwin
  bool savedModes = false;
  bool cursorHidden = true;     // whether the terminal could hide its cursor
  bool defaultColours = false;  // whether the terminal's own colours can be used (op)
  bool hasBlockGlyph = true;    // outside UTF-8: whether the line-drawing set has a block
  std::string afterLeaving;     // sent once the terminal is given back (see restore)
  std::string pasteOn;          // what marks pastes, and what stops it; empty: none
  std::string pasteOff;
  termios modes{};  // the terminal's modes before the editor changed them
  bool utf8 = false;
  ColourMode colours = ColourMode::kNone;
  int pairsBackground = -1;
  unsigned bellsRung = 0;
  unsigned clearsDrawn = 0;
  KeyCodeTable keys;
  int wakeRead = -1;
  int wakeWrite = -1;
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

  // Bytes for the terminal at once, beside what ncurses sends (a mode it knows nothing
  // of).
  static void sendNow(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return;
      done += static_cast<std::size_t>(wrote);
    }
  }

  // What a signal asked for: a noted SIGTERM, SIGHUP or SIGINT ends the program here; a
  // suspend stops it until it is continued, with the terminal given back meanwhile.
  void actOnSignals() {
    if (const int signal = signals::pending(); signal != 0) throw SignalExit{signal};
    if (signals::takeSuspend()) suspend();
  }

  void suspend() {
    if (!pasteOff.empty()) sendNow(pasteOff);
    endwin();
    signals::stopUntilContinued();
    if (!pasteOn.empty()) sendNow(pasteOn);
    clearok(curscr, TRUE);
    draw(last);
  }

  void drainWakePipe() const {
    if (wakeRead < 0) return;
    char bytes[64];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
  }

  // One unit, byte by byte: key codes that ncurses recognised as they are, ASCII as a
  // character, and a byte above it as one byte of a UTF-8 sequence for the decoder to
  // put together, or, in another locale, as the character it stands for there.
  Input read(int timeoutMs) override {
    wtimeout(stdscr, timeoutMs);
    const int got = wgetch(stdscr);
    if (got == ERR) return {};
    if (got >= KEY_MIN) return Input::keyCode(got);
    if (got < 0x80) return Input::character(got);
    if (utf8) return Input::byte(got);
    const wint_t wide = btowc(got);
    return Input::character(wide == WEOF ? -1 : static_cast<int>(wide), got);
  }

  void unread(const Input& input) override {
    if (!input.none()) ungetch(input.raw);
  }

  // Pair 1 + f draws foreground f on the frame's background, except for the program's
  // normal text (yellow), which is pair 0: the colours that ncurses returns to after
  // every update. Typing in a field then sends no colour changes at all.
  static constexpr int kNormalAttribute = 14;

  // Where normal text needs an attribute (bold, with 8 colours), every update ends by
  // resetting the attributes, which resets the colours too: pair 0 is then better the
  // terminal's own colours, which the reset returns to by itself, and normal text gets
  // a pair of its own like every other colour.
  bool normalTextInPairZero() const {
    return emphasisOf(colours, kNormalAttribute) == Emphasis::kPlain || !defaultColours;
  }

  void preparePairs(int background) {
    if (colours == ColourMode::kNone || background == pairsBackground) return;
    const int back = backgroundColour(colours, background);
    if (normalTextInPairZero()) {
      assume_default_colors(foregroundColour(colours, kNormalAttribute), back);
    } else {
      assume_default_colors(-1, -1);
    }
    for (int f = 0; f < 16; ++f) init_extended_pair(1 + f, foregroundColour(colours, f), back);
    pairsBackground = background;
  }

  attr_t attributesOf(int pc) const {
    switch (emphasisOf(colours, pc)) {
      case Emphasis::kBold:
        return A_BOLD;
      case Emphasis::kReverse:
        return A_REVERSE;
      default:
        return A_NORMAL;
    }
  }

  short pairOf(int pc) const {
    if (colours == ColourMode::kNone || (pc == kNormalAttribute && normalTextInPairZero())) {
      return 0;
    }
    return static_cast<short>(1 + pc);
  }

  // The block (219) as the terminal can show it: its glyph, or, where it has none or
  // the cell is in reverse video (where a block would show as the background), a
  // blank in reverse video, which cannot be taken for a typed character.
  bool blockAsReverseBlank(attr_t attributes) const {
    return (attributes & A_REVERSE) != 0 || (!utf8 && !hasBlockGlyph);
  }

  // Where reverse video stands in for colour (the prompts without colour), it marks
  // the words only: blanks that end a run of such text stay plain, so that the block
  // after "Make Selection   " stands apart from the prompt.
  std::array<bool, kColumns> plainBlanks(const std::array<Cell, kColumns>& cells) const {
    std::array<bool, kColumns> plain{};
    bool wordFollows = false;
    for (int c = kColumns - 1; c >= 0; --c) {
      const bool reverse = emphasisOf(colours, cells[c].foreground) == Emphasis::kReverse;
      if (reverse && isBlank(cells[c].character)) {
        plain[c] = !wordFollows;
        continue;
      }
      wordFollows = reverse && cells[c].character != kBlock;
    }
    return plain;
  }

  void drawRow(int row, const std::array<Cell, kColumns>& cells) {
    const std::array<bool, kColumns> plain = plainBlanks(cells);
    if (utf8) {
      cchar_t line[kColumns];
      for (int c = 0; c < kColumns; ++c) {
        attr_t attributes = attributesOf(cells[c].foreground);
        if (plain[c]) attributes &= ~A_REVERSE;
        wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cells[c].character)), 0};
        if (cells[c].character == kBlock && blockAsReverseBlank(attributes)) {
          glyph[0] = L' ';
          attributes |= A_REVERSE;
        }
        setcchar(&line[c], glyph, attributes, pairOf(cells[c].foreground), nullptr);
      }
      mvadd_wchnstr(row, 0, line, kColumns);
    } else {
      chtype line[kColumns];
      for (int c = 0; c < kColumns; ++c) {
        attr_t attributes = attributesOf(cells[c].foreground);
        if (plain[c]) attributes &= ~A_REVERSE;
        chtype glyph = fallbackGlyph(cells[c].character);
        if (cells[c].character == kBlock && blockAsReverseBlank(attributes)) {
          glyph = ' ';
          attributes |= A_REVERSE;
        }
        line[c] = glyph | attributes | static_cast<chtype>(COLOR_PAIR(pairOf(cells[c].foreground)));
      }
      mvaddchnstr(row, 0, line, kColumns);
    }
  }

  // Where a terminal cannot hide its cursor, it stands on the program's block: the last
  // block at or before the model's cursor, which stands just behind it (or on the next
  // row, after a question). With no block, it stands at the model's cursor.
  void placeVisibleCursor(const Frame& frame) {
    const int at = (frame.cursorRow - 1) * kColumns + std::min(frame.cursorColumn, kColumns) - 1;
    for (int i = at; i >= 0; --i) {
      if (frame.cells[i / kColumns][i % kColumns].character == kBlock) {
        wmove(stdscr, i / kColumns, i % kColumns);
        return;
      }
    }
    wmove(stdscr, frame.cursorRow - 1, std::min(frame.cursorColumn, kColumns) - 1);
  }

  // The rows a frame needs: 24 while its row 25 is empty (the usual 80 x 24 window).
  static int rowsNeeded(const Frame& frame) {
    for (const Cell& c : frame.cells[kRows - 1]) {
      if (!isBlank(c.character)) return kRows;
    }
    return kRows - 1;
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
    wbkgdset(stdscr,
             static_cast<chtype>(' ') | static_cast<chtype>(COLOR_PAIR(pairOf(kNormalAttribute))));
    werase(stdscr);
    if (fits(frame)) {
      for (int r = 0; r < kRows && r < rows; ++r) drawRow(r, frame.cells[r]);
      if (!cursorHidden) placeVisibleCursor(frame);
    } else if (rows > 0 && cols > 0) {
      const std::string notice =
          "Please make the window at least 80 x " + std::to_string(rowsNeeded(frame));
      const int length = std::min(cols, static_cast<int>(notice.size()));
      wattr_set(stdscr, attributesOf(14), pairOf(14), nullptr);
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
      clearok(curscr, TRUE);
      clearsDrawn = frame.clears;
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

  // Sleeps until input arrives or a signal does. The wake pipe is emptied each time,
  // so that a signal noted once never keeps the wait from sleeping.
  void block() {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    drainWakePipe();
    actOnSignals();
    if (ready <= 0) return;
    // Readable with nothing to read is the end of the input: the terminal has gone
    // away (or the input is not a terminal), as good as a hang-up.
    int waiting = 0;
    const bool ended = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
                       ((fds[0].revents & POLLIN) &&
                        (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0));
    if (ended) throw SignalExit{SIGHUP};
  }
};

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

// Whether the terminal's line-drawing set has the solid block ('0' in acsc) as a 7-bit
// byte: where it has none, ncurses draws a '#'; an 8-bit one is never sent.
bool lineDrawingHasBlock() {
  const char* pairs = tigetstr(const_cast<char*>("acsc"));
  if (pairs == nullptr || pairs == reinterpret_cast<char*>(-1)) return false;
  for (std::size_t i = 0; pairs[i] != '\0' && pairs[i + 1] != '\0'; i += 2) {
    if (pairs[i] == '0') return static_cast<unsigned char>(pairs[i + 1]) < 0x80;
  }
  return false;
}

std::string termName() {
  const char* term = std::getenv("TERM");
  return std::string("TERM=") + (term != nullptr ? term : "");
}

}  // namespace

// Setting up, step by step. Each step that changes something outside the object
// leaves a mark that restore() undoes, so a failure at any step puts everything back.
void CursesTerminal::State::useTheCharacterTypeOfTheEnvironment() {
  // Only the character type follows the environment, for the terminal's character set;
  // numbers never follow the locale.
  std::setlocale(LC_CTYPE, "");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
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
  if (capability("smcup").empty())
    afterLeaving = capability("sgr0") + capability("op") + capability("clear");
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
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // All eight bits of every byte typed come through as the terminal's modes allow; the
  // terminal's own meta mode (xterm's \E[?1034h) is left as it is, never turned on.
  cursorHidden = curs_set(0) != ERR;
  // No cursor move after each update while the cursor is hidden; where it cannot be,
  // it is put on the block.
  leaveok(stdscr, cursorHidden ? TRUE : FALSE);
  hasBlockGlyph = lineDrawingHasBlock();
  // Esc has no job of its own in the editor, so the rest of a sequence may take as long
  // as over a slow connection (vim waits as long); ESCDELAY, where set, decides.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(100);
  keys.escapeDelayMs = get_escdelay();
  // A paste marked as such, where the terminal offers it: typing, never keys.
  pasteOn = capability("BE");
  pasteOff = capability("BD");
  if (pasteOn.empty() || pasteOff.empty()) {
    pasteOn.clear();
    pasteOff.clear();
  }
  if (!pasteOn.empty()) sendNow(pasteOn);
}

void CursesTerminal::State::chooseTheColours() {
  // NO_COLOR set and not empty: no colour at all, as terminal programs commonly do.
  const char* noColour = std::getenv("NO_COLOR");
  const bool colourWanted = noColour == nullptr || *noColour == '\0';
  const bool colour = colourWanted && has_colors() && start_color() == OK;
  colours = chooseColourMode(colour, COLORS, COLOR_PAIRS, tigetflag(const_cast<char*>("RGB")) > 0);
  defaultColours = colour && !capability("op").empty();
}

void CursesTerminal::State::learnTheKeys() {
  auto codeOf = [](const char* name) {
    const char* sequence = tigetstr(const_cast<char*>(name));
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return -1;
    const int code = key_defined(sequence);
    return code > 0 ? code : -1;
  };
  keys.ctrlLeft = codeOf("kLFT5");
  keys.ctrlRight = codeOf("kRIT5");
  keys.ctrlHome = codeOf("kHOM5");
  keys.ctrlEnd = codeOf("kEND5");
  keys.ctrlPageDown = codeOf("kNXT5");
  keys.ctrlPageUp = codeOf("kPRV5");
  keys.linuxFunctionKeys = std::strncmp(termname(), "linux", 5) == 0;
  defineCommonSequences(keys);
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
  int wake[2];
  if (!platform::openWakePipe(wake)) {
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  wakeRead = wake[0];
  wakeWrite = wake[1];
  signals::install(wakeWrite);
}

void CursesTerminal::State::restore() {
  // No signal between the steps: one that comes is acted on once the terminal is back
  // (a noted one stays noted; the handlers stay until the program ends or starts the
  // main game program, which gets the default actions).
  const signals::HeldBack heldBack;
  signals::stopWaking();
  signals::clearTerminalRestore();
  if (active) {
    if (!pasteOff.empty()) sendNow(pasteOff);
    endwin();
    if (!afterLeaving.empty()) {
      [[maybe_unused]] const ssize_t ignored =
          ::write(STDOUT_FILENO, afterLeaving.data(), afterLeaving.size());
    }
  }
  active = false;
  if (wakeRead >= 0) ::close(wakeRead);
  if (wakeWrite >= 0) ::close(wakeWrite);
  wakeRead = wakeWrite = -1;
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
  const Input in = s.read(0);
  if (in.none()) return {};
  if (in.kind == Input::Kind::kKeyCode && in.value == KEY_RESIZE) {
    s.draw(s.last);
    return {};
  }
  return decodeKey(in, s, s.keys);
}

void CursesTerminal::discardTypeAhead() {
  State& s = *state_;
  for (Input in = s.read(0); !in.none(); in = s.read(0)) {
    if (in.kind == Input::Kind::kKeyCode && in.value == KEY_RESIZE) s.draw(s.last);
  }
}

std::string CursesTerminal::waitKey(const Frame& frame) {
  State& s = *state_;
  bool drawn = false;
  for (;;) {
    s.actOnSignals();
    const Input in = s.read(0);
    if (in.none()) {
      if (!drawn) {
        s.draw(frame);
        drawn = true;
      } else {
        s.block();
      }
      continue;
    }
    if (in.kind == Input::Kind::kKeyCode && in.value == KEY_RESIZE) {
      s.draw(frame);
      drawn = true;
      continue;
    }
    std::string key = decodeKey(in, s, s.keys);
    // Ctrl+L repaints the whole terminal from the screen model, as terminal programs
    // do; the program then takes the key as it takes it anywhere else.
    if (key == "\x0c") {
      clearok(curscr, TRUE);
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
  pollfd wake = {s.wakeRead, POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
  s.drainWakePipe();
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

const KeyCodeTable& CursesTerminal::keyCodes() const { return state_->keys; }

}  // namespace vrxu

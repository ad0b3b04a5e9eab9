/*
 * Puts the program's 80-column text frames on an ncurses screen and turns terminal input into key
 * texts. The constructor finds out how many colours the terminal has and which codes its keys
 * send; each draw and each decoded key then relies on what it stored in State. waitKey takes
 * waiting input first, draws only when there is none, and then sleeps on standard input and a
 * pipe. A signal handler just sets a number and writes to that pipe; ordinary code sees the number
 * later and throws SignalExit. restore ends curses and gives the signals back their default
 * action, once, however often it is called.
 */
#include "console/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/code_page.h"
#include "console/fatal_error.h"

namespace vrxu {

namespace {

// Signal handlers only note the signal and wake the key wait.
volatile sig_atomic_t gSignal = 0;
// Write end of the wake pipe, global because a signal handler gets no object. At -1 the handler
// writes nothing.
int gWakeWrite = -1;

// Limited to what a handler may do at any moment: set a sig_atomic_t and call write. errno is put
// back because write can change it between a failed call in the interrupted code and that code's
// look at errno.
void onSignal(int number) {
  const int saved = errno;
  gSignal = number;
  if (gWakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(gWakeWrite, &byte, 1);
  }
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The sixteen PC text colours.
constexpr int kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// PC colour numbers in the ANSI order that curses uses (PC 1 is blue, ANSI 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Display colour 0 to 63: bits 0 to 2 are blue, green and red at two thirds, bits 3 to
// 5 the same at one third.
int displayRgb(int colour) {
  auto channel = [colour](int high, int low) {
    return ((colour >> high) & 1) * 0xAA + ((colour >> low) & 1) * 0x55;
  };
  // Colour 20 has bits 2 and 4 set: red 0xAA, green 0x55, blue 0, so 0xAA5500, the same as PC
  // colour 6.
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

// Sum of the squared channel differences. The root is left out, as it would not change which
// colour is nearest.
int distance(int a, int b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The colour of an xterm 256-colour index from 16 up.
int xtermRgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return grey << 16 | grey << 8 | grey;
  }
  // The cube's steps are uneven. Index 110 gives i = 94: 94 / 36 = 2, 94 / 6 % 6 = 3 and 94 % 6 =
  // 4, so red 135, green 175, blue 215.
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

// Starts at 16 because users can redefine the first sixteen colours in many terminals, while the
// cube and the greys have known values. Dark grey 0x555555 becomes 240 (88, 88, 88), nearer than
// the cube's 95, 95, 95.
int nearest256(int rgb) {
  int best = 16;
  for (int i = 17; i < 256; ++i) {
    if (distance(xtermRgb(i), rgb) < distance(xtermRgb(best), rgb)) best = i;
  }
  return best;
}

// Of equally near PC colours the later one: dark blue #000055 is as near to black as
// to blue, and shows as blue.
int nearestPc(int rgb, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (distance(kPcRgb[i], rgb) <= distance(kPcRgb[best], rgb)) best = i;
  }
  return best;
}

// The way a colour number is formed for curses: not at all, an ANSI number below 8 or 16, an xterm
// index, or the RGB value itself.
enum class ColourMode { kNone, kEight, kSixteen, k256, kDirect };

bool isBlank(std::uint8_t c) { return c == ' ' || c == 0 || c == 255; }

// A line-drawing or symbol character of the terminal for a glyph, outside UTF-8.
chtype fallbackGlyph(std::uint8_t c) {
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
    // key_defined gives 0 for an unbound sequence and -1 for one that is the start of a longer
    // bound one. The latter is left alone, since binding it would clash with the longer key.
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
      {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN}, {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN}, {"\x1bOC", KEY_RIGHT},  {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME},  {"\x1b[F", KEY_END},  {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},
      {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END}, {"\x1b[7~", KEY_HOME},  {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},  {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
      {"\x1b[Z", KEY_BTAB},
  };
  for (const auto& k : kPlain) define(k.sequence, k.code);

  // F1 to F12, and with Shift, Ctrl and Alt in the xterm form (F13 and up).
  static const char* const kFunctionTails[12] = {"P",  "Q",  "R",  "S",  "15", "17",
                                                 "18", "19", "20", "21", "23", "24"};
  // The first four keys have another form than the rest: F1 is ESC O P, F5 is ESC [ 15 ~. With
  // Shift they become ESC [ 1;2P and ESC [ 15;2~, bound to KEY_F(13) and KEY_F(17).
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
    // Counted before the skip, so each sequence has a fixed number whatever the description knows:
    // Ctrl+Left is 0x7001 and Ctrl+Page Up 0x7006. These lie above KEY_MAX, clear of the standard
    // curses codes.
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

// Holds all that must outlast a single call, and serves as the InputReader through which decodeKey
// can take further input or push it back.
struct CursesTerminal::State final : InputReader {
  SCREEN* screen = nullptr;
  bool active = false;
  bool utf8 = false;
  ColourMode colours = ColourMode::kNone;
  // Display colour the pairs were last made for; -1 matches none, so the first draw makes them.
  int pairsBackground = -1;
  unsigned bellsRung = 0;
  KeyCodeTable keys;
  int wakeRead = -1;
  int wakeWrite = -1;
  Frame last;  // what a resize draws again

  // A timeout of 0 returns at once and a negative one waits without limit. The timeout stays with
  // the window, so it is set anew before each read. ERR, which also covers a timeout, becomes an
  // empty Input.
  Input read(int timeoutMs) override {
    wtimeout(stdscr, timeoutMs);
    wint_t ch = 0;
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) return {};
    if (result == KEY_CODE_YES) return Input::keyCode(static_cast<int>(ch));
    return Input::character(static_cast<int>(ch));
  }

  // Codes and characters go back by different calls so that the next read reports the same kind: a
  // character whose number equals a key code must not return as that key.
  void unread(const Input& input) override {
    if (input.kind == Input::Kind::kKeyCode) {
      ungetch(input.value);
    } else if (input.kind == Input::Kind::kCharacter) {
      unget_wch(static_cast<wchar_t>(input.value));
    }
  }

  int colourOf(int pc) const {
    switch (colours) {
      case ColourMode::kDirect:
        return kPcRgb[pc];
      case ColourMode::k256:
        return nearest256(kPcRgb[pc]);
      case ColourMode::kSixteen:
        // Bright colours are the second eight: PC 12 is ANSI 1 plus 8, so 9. With eight colours it
        // is plain 1, and attributesOf adds bold.
        return kPcToAnsi[pc & 7] + (pc >= 8 ? 8 : 0);
      default:
        return kPcToAnsi[pc & 7];
    }
  }

  int backgroundColourOf(int display) const {
    const int rgb = displayRgb(display);
    switch (colours) {
      case ColourMode::kDirect:
        return rgb;
      case ColourMode::k256:
        return nearest256(rgb);
      case ColourMode::kSixteen: {
        const int pc = nearestPc(rgb, 16);
        return kPcToAnsi[pc & 7] + (pc >= 8 ? 8 : 0);
      }
      default:
        // Searches just the first eight PC colours, because bold brightens the foreground and a
        // background has no such help.
        return kPcToAnsi[nearestPc(rgb, 8)];
    }
  }

  // Pair 1 + f draws foreground f on the frame's background.
  void preparePairs(int background) {
    if (colours == ColourMode::kNone || background == pairsBackground) return;
    const int back = backgroundColourOf(background);
    // Pair 0 stays with the terminal's default colours, hence the 1 + f. The extended call is
    // needed because direct colours go up to 0xFFFFFF, beyond the short that init_pair takes.
    for (int f = 0; f < 16; ++f) init_extended_pair(1 + f, colourOf(f), back);
    pairsBackground = background;
  }

  attr_t attributesOf(int pc) const {
    const bool boldForBright = colours == ColourMode::kNone || colours == ColourMode::kEight;
    return boldForBright && pc >= 8 ? A_BOLD : A_NORMAL;
  }

  short pairOf(int pc) const {
    return colours == ColourMode::kNone ? 0 : static_cast<short>(1 + pc);
  }

  void drawRow(int row, const std::array<Cell, kColumns>& cells) {
    if (utf8) {
      // The whole row is built first and written in one call. The chstr functions neither wrap nor
      // advance the cursor, so filling the last column of the last row cannot scroll the screen.
      cchar_t line[kColumns];
      for (int c = 0; c < kColumns; ++c) {
        const wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cells[c].character)), 0};
        setcchar(&line[c], glyph, attributesOf(cells[c].foreground), pairOf(cells[c].foreground),
                 nullptr);
      }
      mvadd_wchnstr(row, 0, line, kColumns);
    } else {
      chtype line[kColumns];
      for (int c = 0; c < kColumns; ++c) {
        line[c] = fallbackGlyph(cells[c].character) | attributesOf(cells[c].foreground) |
                  static_cast<chtype>(COLOR_PAIR(pairOf(cells[c].foreground)));
      }
      mvaddchnstr(row, 0, line, kColumns);
    }
  }

  void draw(const Frame& frame) {
    // pollKey redraws by passing last itself, which needs no copy.
    if (&frame != &last) last = frame;
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    preparePairs(frame.background);
    // Must precede werase, which fills the window with this background; otherwise the area outside
    // the 80 columns would keep the former colour.
    wbkgdset(stdscr, ' ' | static_cast<chtype>(COLOR_PAIR(pairOf(7))));
    werase(stdscr);
    bool lastRowEmpty = true;
    for (const Cell& c : frame.cells[kRows - 1])
      lastRowEmpty = lastRowEmpty && isBlank(c.character);
    // A window of 24 rows is enough as long as row 25 shows nothing. Once that row holds a visible
    // character, such a window gets the notice instead.
    const int needed = lastRowEmpty ? kRows - 1 : kRows;
    if (rows >= needed && cols >= kColumns) {
      for (int r = 0; r < kRows && r < rows; ++r) drawRow(r, frame.cells[r]);
    } else if (rows > 0 && cols > 0) {
      const std::string notice = "Please make the window at least 80 x " + std::to_string(needed);
      // Cut to the window's width. With 60 columns the 39 characters start at column (60 - 39) / 2
      // = 10; with 30 columns the first 30 start at 0.
      const int length = std::min(cols, static_cast<int>(notice.size()));
      wattr_set(stdscr, attributesOf(14), pairOf(14), nullptr);
      mvaddnstr(rows / 2, (cols - length) / 2, notice.c_str(), length);
      wattr_set(stdscr, A_NORMAL, 0, nullptr);
    }
    // bells is compared with the value last heard, so drawing the same frame again, as after a
    // resize, stays silent. Several bells between two draws sound as one beep.
    if (frame.bells != bellsRung) {
      beep();
      bellsRung = frame.bells;
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

  // The number is not cleared here, so later checks throw again until a new terminal is
  // constructed.
  void checkSignal() {
    if (gSignal != 0) throw SignalExit{gSignal};
  }

  // Sleeps until input arrives or a signal does.
  void block() {
    // A signal that comes after the last check but before poll has already left its byte in the
    // pipe, so poll returns at once. Without a pipe wakeRead is -1, which poll ignores.
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    checkSignal();
    // An interrupted poll is no error: the caller reads again, and so finds a KEY_RESIZE if the
    // window changed.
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

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
  State& s = *state_;
  // Comes before newterm, since both ncurses and nl_langinfo take the character set from the
  // locale in force.
  std::setlocale(LC_ALL, "");
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // Must be set before newterm loads the description, or names such as kLFT5 are not kept.
  use_extended_names(TRUE);
  s.screen = newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal (TERM=") +
                             (term != nullptr ? term : "") + ")");
  }
  set_term(s.screen);
  s.active = true;
  // In raw mode Ctrl+C arrives as a character and raises no SIGINT. nonl below keeps Enter as 13
  // where curses would otherwise turn it into 10.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  curs_set(0);
  // A lone Esc is held back this many milliseconds in case a key sequence follows. A delay chosen
  // by the user in the environment wins.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  s.keys.escapeDelayMs = get_escdelay();

  // COLORS and COLOR_PAIRS have values only after start_color. More than 16 pairs are required
  // because pairs 1 to 16 are used; with fewer, the mode stays kNone.
  if (has_colors() && start_color() == OK && COLOR_PAIRS > 16) {
    if (tigetflag(const_cast<char*>("RGB")) > 0 && COLORS >= 0x1000000) {
      s.colours = ColourMode::kDirect;
    } else if (COLORS >= 256) {
      s.colours = ColourMode::k256;
    } else if (COLORS >= 16) {
      s.colours = ColourMode::kSixteen;
    } else if (COLORS >= 8) {
      s.colours = ColourMode::kEight;
    }
  }

  auto codeOf = [](const char* name) {
    const char* sequence = tigetstr(const_cast<char*>(name));
    // tigetstr has two failures: null for a capability the terminal lacks and -1 for a name that
    // is no string capability. Both become -1, the mark that lets defineCommonSequences supply a
    // code.
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return -1;
    const int code = key_defined(sequence);
    return code > 0 ? code : -1;
  };
  s.keys.ctrlLeft = codeOf("kLFT5");
  s.keys.ctrlRight = codeOf("kRIT5");
  s.keys.ctrlHome = codeOf("kHOM5");
  s.keys.ctrlEnd = codeOf("kEND5");
  s.keys.ctrlPageDown = codeOf("kNXT5");
  s.keys.ctrlPageUp = codeOf("kPRV5");
  s.keys.linuxFunctionKeys = std::strncmp(termname(), "linux", 5) == 0;
  defineCommonSequences(s.keys);

  int wake[2];
  // Non-blocking, so that a handler can never hang on a full pipe. If the pipe cannot be made,
  // both ends stay -1 and a signal still interrupts poll.
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    s.wakeRead = wake[0];
    s.wakeWrite = wake[1];
    gWakeWrite = wake[1];
  }
  // Cleared before the handlers go in; afterwards it could wipe out a signal that had just
  // arrived.
  gSignal = 0;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait must wake
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::restore() {
  State& s = *state_;
  if (!s.active) return;
  s.active = false;
  endwin();
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  // The handlers go before the pipe is closed, so that none can write to a closed descriptor or
  // one reused for something else.
  for (int signal : kSignals) sigaction(signal, &fallback, nullptr);
  gWakeWrite = -1;
  if (s.wakeRead >= 0) ::close(s.wakeRead);
  if (s.wakeWrite >= 0) ::close(s.wakeWrite);
  s.wakeRead = s.wakeWrite = -1;
  delscreen(s.screen);
  s.screen = nullptr;
}

// Returns an empty text when nothing is waiting. Input that decodes to no key is dropped and the
// next one tried.
std::string CursesTerminal::pollKey() {
  State& s = *state_;
  for (;;) {
    const Input in = s.read(0);
    if (in.none()) return {};
    if (in.kind == Input::Kind::kKeyCode && in.value == KEY_RESIZE) {
      s.draw(s.last);
      continue;
    }
    std::string key = decodeKey(in, s, s.keys);
    if (!key.empty()) return key;
  }
}

// With a key already waiting, the frame is not drawn at all, so typing ahead passes over screens
// quickly. Otherwise the first empty read draws and the next one blocks.
std::string CursesTerminal::waitKey(const Frame& frame) {
  State& s = *state_;
  bool drawn = false;
  for (;;) {
    s.checkSignal();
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
    if (!key.empty()) return key;
  }
}

void CursesTerminal::show(const Frame& frame) { state_->draw(frame); }

void CursesTerminal::pause(int milliseconds) {
  State& s = *state_;
  s.checkSignal();
  // Watches the pipe alone: a key typed meanwhile does not shorten the pause and stays queued,
  // while a signal ends it early.
  pollfd wake = {s.wakeRead, POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
  s.checkSignal();
}

bool CursesTerminal::interactive() const {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

const KeyCodeTable& CursesTerminal::keyCodes() const { return state_->keys; }

}  // namespace vrxu

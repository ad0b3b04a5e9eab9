#include "terminal/curses_input.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <uchar.h>  // (libc++ has no <cuchar>)
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/platform.h"

namespace vrxu {

namespace {

// Key sequences that terminals commonly send, taught to ncurses where the terminal's
// description lacks them (a TERM that does not quite match the terminal), so that
// such keys still arrive whole.
void defineCommonSequences(bool linuxFunctionKeys, std::map<int, int>& aliases,
                           std::array<int*, 6> ctrlCodes) {
  auto define = [&aliases](const std::string& sequence, int code) {
    const int known = key_defined(sequence.c_str());
    if (known == 0) {
      define_key(sequence.c_str(), code);
    } else if (known > KEY_MAX) {
      aliases.emplace(known, code);  // an extended name of the description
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
    if (linuxFunctionKeys) continue;
    for (const auto& [modifier, offset] : {std::pair{'2', 12}, {'5', 24}, {'3', 48}}) {
      const std::string sequence =
          ss3 ? std::string("\x1b[1;") + modifier + kFunctionTails[n]
              : std::string("\x1b[") + kFunctionTails[n] + ";" + modifier + "~";
      define(sequence, KEY_F(n + 1 + offset));
    }
  }

  // Ctrl with the cursor keys: a code of our own where the description has none.
  int privateCode = 0x7000;
  const char* const kCtrlSequences[6] = {"\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5H",
                                         "\x1b[1;5F", "\x1b[6;5~", "\x1b[5;5~"};
  for (std::size_t k = 0; k < ctrlCodes.size(); ++k) {
    const char* const sequence = kCtrlSequences[k];
    int* const code = ctrlCodes[k];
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

SequenceKey CursesInput::keyOf(int code) const {
  if (const auto alias = aliases_.find(code); alias != aliases_.end()) code = alias->second;
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    return static_cast<SequenceKey>(functionKeyNumber(code - KEY_F0));
  }
  // clang-format off
  switch (code) {
    case KEY_HOME: return SequenceKey::kHome;
    case KEY_UP: return SequenceKey::kUp;
    case KEY_PPAGE: return SequenceKey::kPageUp;
    case KEY_LEFT: return SequenceKey::kLeft;
    case KEY_RIGHT: return SequenceKey::kRight;
    case KEY_END: return SequenceKey::kEnd;
    case KEY_DOWN: return SequenceKey::kDown;
    case KEY_NPAGE: return SequenceKey::kPageDown;
    case KEY_IC: return SequenceKey::kInsert;
    case KEY_DC: return SequenceKey::kDelete;
    case KEY_BTAB: return SequenceKey::kBackTab;
    case KEY_BACKSPACE: return SequenceKey::kBackspace;
    case KEY_ENTER: return SequenceKey::kEnter;
    case KEY_RESIZE: return SequenceKey::kResize;
    default: break;
  }
  // clang-format on
  if (code == ctrl_.left) return SequenceKey::kCtrlLeft;
  if (code == ctrl_.right) return SequenceKey::kCtrlRight;
  if (code == ctrl_.home) return SequenceKey::kCtrlHome;
  if (code == ctrl_.end) return SequenceKey::kCtrlEnd;
  if (code == ctrl_.pageDown) return SequenceKey::kCtrlPageDown;
  if (code == ctrl_.pageUp) return SequenceKey::kCtrlPageUp;
  return SequenceKey::kUnknown;
}

Input CursesInput::read(int timeoutMs) {
  if (pad_ == nullptr) return {};
  wtimeout(pad_, timeoutMs);
  const int got = wgetch(pad_);
  if (got == ERR) return {};
  if (got >= KEY_MIN) return Input::keyCode(keyOf(got), got);
  if (got < 0x80) return Input::character(got);
  if (utf8_) return Input::byte(got);
  // Another character set: the byte is the character it stands for there.
  const char byte = static_cast<char>(got);
  char32_t character = 0;
  std::mbstate_t state{};
  const std::size_t length = ::mbrtoc32(&character, &byte, 1, &state);
  return Input::character(length == 1 ? static_cast<int>(character) : -1, got);
}

void CursesInput::unread(const Input& input) {
  if (!input.none()) ungetch(input.raw);
}

void CursesInput::learnTheKeys() {
  // Keys are read from a pad: reading from a window would first refresh it, and the
  // very first refresh would paint the whole terminal before the editor drew a frame.
  pad_ = newpad(1, 1);
  if (pad_ == nullptr) throw std::runtime_error("cannot read keys: ncurses has no memory");
  keypad(pad_, TRUE);
  // Esc has no job of its own in the editor, so the rest of a sequence may take as long
  // as over a slow connection (vim waits as long); ESCDELAY, where set, decides.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(100);
  keys_.escapeDelayMs = get_escdelay();
  auto codeOf = [](const char* name) {
    const char* sequence = tigetstr(const_cast<char*>(name));
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return -1;
    const int code = key_defined(sequence);
    return code > 0 ? code : -1;
  };
  ctrl_.left = codeOf("kLFT5");
  ctrl_.right = codeOf("kRIT5");
  ctrl_.home = codeOf("kHOM5");
  ctrl_.end = codeOf("kEND5");
  ctrl_.pageDown = codeOf("kNXT5");
  ctrl_.pageUp = codeOf("kPRV5");
  keys_.linuxFunctionKeys = std::strncmp(termname(), "linux", 5) == 0;
  defineCommonSequences(
      keys_.linuxFunctionKeys, aliases_,
      {&ctrl_.left, &ctrl_.right, &ctrl_.home, &ctrl_.end, &ctrl_.pageDown, &ctrl_.pageUp});
}

int CursesInput::openWakePipe() {
  int wake[2];
  if (!platform::openWakePipe(wake)) {
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  return wakeWrite_;
}

void CursesInput::closeWakePipe() {
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;
}

void CursesInput::drainWakePipe() const {
  if (wakeRead_ < 0) return;
  char bytes[64];
  while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
}

bool CursesInput::sleep() {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int ready = ::poll(fds, 2, -1);
  drainWakePipe();
  if (ready <= 0) return true;
  // Readable with nothing to read is the end of the input: the terminal has gone away
  // (or the input is not a terminal).
  int waiting = 0;
  return !((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
           ((fds[0].revents & POLLIN) &&
            (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0)));
}

void CursesInput::pause(int milliseconds) {
  pollfd wake = {wakeRead_, POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
  drainWakePipe();
}

}  // namespace vrxu

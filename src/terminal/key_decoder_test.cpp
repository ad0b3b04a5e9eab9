// Key decoding. The first tests drive decodeKey with scripted input; the table tests
// run the real terminal layer (tests/keyprobe) in a pseudo-terminal and send it the
// bytes that terminals send.
#include "terminal/key_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

using keys::extended;

// Input that has all arrived already; an empty reader has nothing more.
class ScriptedInput final : public InputReader {
 public:
  explicit ScriptedInput(std::vector<Input> inputs) : inputs_(inputs.begin(), inputs.end()) {}
  Input read(int) override {
    if (inputs_.empty()) return {};
    const Input next = inputs_.front();
    inputs_.pop_front();
    return next;
  }
  void unread(const Input& input) override { inputs_.push_front(input); }
  std::size_t left() const { return inputs_.size(); }

 private:
  std::deque<Input> inputs_;
};

std::vector<Input> bytes(const std::string& text) {
  std::vector<Input> inputs;
  for (unsigned char c : text) inputs.push_back(Input::character(c));
  return inputs;
}

// Every key that the input holds, in order.
std::vector<std::string> decodeAll(std::vector<Input> inputs, KeyCodeTable table = {}) {
  ScriptedInput reader(std::move(inputs));
  std::vector<std::string> decoded;
  for (Input in = reader.read(0); !in.none(); in = reader.read(0)) {
    decoded.push_back(decodeKey(in, reader, table));
  }
  return decoded;
}

using Keys = std::vector<std::string>;

TEST(KeyDecoder, SequencesArriveWholeOrNotAtAll) {
  const struct {
    const char* what;
    std::vector<Input> input;
    Keys keys;
  } cases[] = {
      {"lone Esc", bytes("\x1b"), {"\x1b"}},
      {"Esc twice", bytes("\x1b\x1b"), {"\x1b", "\x1b"}},
      {"Alt+A", bytes("\033a"), {extended(30)}},
      {"Alt+Shift+M", bytes("\x1bM"), {extended(50)}},
      {"Alt+O alone", bytes("\x1bO"), {extended(24)}},
      {"an unknown SS3 sequence", bytes("\x1bOxq"), {"", "q"}},
      {"Alt+1, Alt+0, Alt+-, Alt+=",
       bytes("\0331\0330\x1b-\x1b="),
       {extended(120), extended(129), extended(130), extended(131)}},
      {"Alt with another mark", bytes("\x1b;"), {""}},
      {"unknown CSI with parameters", bytes("\x1b[1;9Dz"), {"", "z"}},
      {"unknown CSI with an intermediate", bytes("\x1b[2 qz"), {"", "z"}},
      {"Alt+[ alone", bytes("\x1b["), {""}},
      {"Alt with a decoded key", {Input::character(27), Input::keyCode(SequenceKey::kUp)}, {""}},
      {"Backspace as 127 and as 8", bytes("\x7f\x08"), {"\b", "\b"}},
      {"Ctrl+letters", bytes("\x01\x1a\x03"), {"\x01", "\x1a", "\x03"}},
      {"Enter and Tab", bytes("\r\t"), {"\r", "\t"}},
      {"NUL is no key", bytes(std::string(1, '\0')), {""}},
      {"a typed glyph of the code page",
       {Input::character(0xE9), Input::character(0x2588)},
       {"\x82", "\xDB"}},
      {"a character the code page lacks",
       {Input::character(0x20AC)},
       {keys::characterWithoutGlyph()}},
      {"the note typed is a glyph character, no Enter",
       {Input::character(0x266A)},
       {keys::glyphCharacter(13)}},
      {"the Linux console's F1 and F5", bytes("\x1b[[A\x1b[[E"), {extended(59), extended(63)}},
      {"no such Linux key", bytes("\x1b[[Zq"), {"", "q"}},
      {"a paste", bytes("\x1b[200~hi there\x1b[201~q"), {keys::paste("hi there"), "q"}},
      {"a paste without line breaks, tabs and control codes",
       bytes("\x1b[200~a\r\nb\tc\x01\x7f\x1b[Ad\x1b[201~"),
       {keys::paste("abcd")}},
      {"a paste that never ends", bytes("\x1b[200~abc"), {keys::paste("abc")}},
      {"keypad Enter", {Input::keyCode(SequenceKey::kEnter)}, {"\r"}},
      {"a key the program does not know", {Input::keyCode(SequenceKey::kUnknown)}, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeAll(c.input), c.keys) << c.what;
}

// Every control code typed as its glyph is that glyph's character, never the key.
TEST(KeyDecoder, GlyphsOfControlCodesAreCharacters) {
  const char32_t glyphs[] = {0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
                             0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
                             0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
                             0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int code = 1; code < 32; ++code) {
    EXPECT_EQ(decodeAll({Input::character(static_cast<int>(glyphs[code - 1]))}),
              Keys{keys::glyphCharacter(static_cast<std::uint8_t>(code))})
        << code;
  }
  EXPECT_EQ(decodeAll({Input::character(0x2302)}), Keys{keys::glyphCharacter(127)});
}

TEST(KeyDecoder, FunctionKeyNumbers) {
  KeyCodeTable xterm;
  KeyCodeTable linux;
  linux.linuxFunctionKeys = true;
  const struct {
    int n;
    const KeyCodeTable& table;
    int scan;  // 0: no key
  } cases[] = {
      {1, xterm, 59},   {10, xterm, 68},  {11, xterm, 133}, {12, xterm, 134}, {13, xterm, 84},
      {22, xterm, 93},  {23, xterm, 135}, {24, xterm, 136}, {25, xterm, 94},  {34, xterm, 103},
      {35, xterm, 137}, {36, xterm, 138}, {37, xterm, 0},   {48, xterm, 0},   {49, xterm, 104},
      {58, xterm, 113}, {59, xterm, 139}, {60, xterm, 140}, {61, xterm, 0},   {11, linux, 133},
      {13, linux, 86},  {20, linux, 93},  {21, linux, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll({Input::functionKeyCode(c.n)}, c.table),
              Keys{c.scan == 0 ? "" : extended(static_cast<std::uint8_t>(c.scan))})
        << "F" << c.n;
  }
}

// The key probe in a pseudo-terminal of 80 x 25.
class Probe {
 public:
  explicit Probe(const std::string& term, const char* escDelay = nullptr,
                 const char* locale = "C.UTF-8") {
    report_ = dir_.path() + "/keys.txt";
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", term.c_str(), 1);
      setenv("LC_ALL", locale, 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      if (escDelay != nullptr) {
        setenv("ESCDELAY", escDelay, 1);
      } else {
        unsetenv("ESCDELAY");
      }
      execl(VRXU_KEYPROBE, VRXU_KEYPROBE, report_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~Probe() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The next line of the report, waiting up to five seconds; "" when none came.
  std::string nextLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      drain(20);
      std::ifstream in(report_);
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() > consumed_) return lines[consumed_++];
    }
    return {};
  }

  // The key lines that arrive until the report is quiet for `quietMs`.
  std::vector<std::string> linesUntilQuiet(int quietMs) {
    drain(quietMs);
    std::ifstream in(report_);
    std::vector<std::string> lines, fresh;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (; consumed_ < lines.size(); ++consumed_) fresh.push_back(lines[consumed_]);
    return fresh;
  }

  // Ends the probe with a signal; returns its exit status.
  int stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      drain(10);
      usleep(5000);
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        drain(50);  // what it wrote last
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      }
    }
    return -1000;
  }

  const std::string& output() const { return output_; }

 private:
  // Reads what the probe draws, so that it never blocks on a full terminal.
  void drain(int timeoutMs) {
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    ssize_t got;
    while ((got = read(master_, buffer, sizeof buffer)) > 0)
      output_.append(buffer, static_cast<std::size_t>(got));
  }

  testing::TempDir dir_;
  std::string report_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::size_t consumed_ = 0;
  std::string output_;
};

std::string hex(const std::string& key) {
  std::string text = "key";
  char byte[4];
  for (unsigned char c : key) {
    std::snprintf(byte, sizeof byte, " %02X", c);
    text += byte;
  }
  return text;
}

struct Sent {
  const char* bytes;
  std::string key;
};

void expectKeys(const std::string& term, const std::vector<Sent>& table) {
  Probe probe(term);
  ASSERT_EQ(probe.nextLine().rfind("ready", 0), 0u) << term;
  for (const Sent& s : table) {
    probe.send(s.bytes);
    EXPECT_EQ(probe.nextLine(), hex(s.key)) << term << ": " << ::testing::PrintToString(s.bytes);
  }
  // Nothing was left over: each sequence gave exactly one key.
  EXPECT_EQ(probe.linesUntilQuiet(100), std::vector<std::string>{});
}

TEST(TerminalKeys, XtermSequences) {
  std::vector<Sent> table = {
      {"\x1bOP", extended(59)},
      {"\x1bOQ", extended(60)},
      {"\x1bOR", extended(61)},
      {"\x1bOS", extended(62)},
      {"\x1b[15~", extended(63)},
      {"\x1b[17~", extended(64)},
      {"\x1b[18~", extended(65)},
      {"\x1b[19~", extended(66)},
      {"\x1b[20~", extended(67)},
      {"\x1b[21~", extended(68)},
      {"\x1b[23~", extended(133)},
      {"\x1b[24~", extended(134)},
      {"\x1b[1;2P", extended(84)},
      {"\x1b[1;2S", extended(87)},
      {"\x1b[15;2~", extended(88)},
      {"\x1b[21;2~", extended(93)},
      {"\x1b[23;2~", extended(135)},
      {"\x1b[24;2~", extended(136)},
      {"\x1b[1;5P", extended(94)},
      {"\x1b[21;5~", extended(103)},
      {"\x1b[23;5~", extended(137)},
      {"\x1b[24;5~", extended(138)},
      {"\x1b[1;3P", extended(104)},
      {"\x1b[21;3~", extended(113)},
      {"\x1b[23;3~", extended(139)},
      {"\x1b[24;3~", extended(140)},
      {"\x1bOH", extended(71)},
      {"\x1bOA", extended(72)},
      {"\x1b[5~", extended(73)},
      {"\x1bOD", extended(75)},
      {"\x1bOC", extended(77)},
      {"\x1bOF", extended(79)},
      {"\x1bOB", extended(80)},
      {"\x1b[6~", extended(81)},
      {"\x1b[2~", extended(82)},
      {"\x1b[3~", extended(83)},
      {"\x1b[A", extended(72)},
      {"\x1b[D", extended(75)},
      {"\x1b[H", extended(71)},
      {"\x1b[1;5D", extended(115)},
      {"\x1b[1;5C", extended(116)},
      {"\x1b[1;5F", extended(117)},
      {"\x1b[6;5~", extended(118)},
      // The Linux console's F1 to F5, as terminals send them in their Linux key mode.
      {"\x1b[[A", extended(59)},
      {"\x1b[[C", extended(61)},
      {"\x1b[[E", extended(63)},
      // Glyphs of control codes typed (or pasted without marks) are characters.
      {"\xe2\x99\xaa", keys::glyphCharacter(13)},   // the note: no Enter
      {"\xe2\x97\x8b", keys::glyphCharacter(9)},    // the circle: no Tab
      {"\xe2\x97\x98", keys::glyphCharacter(8)},    // no Backspace
      {"\xe2\x99\x80", keys::glyphCharacter(12)},   // no repaint
      {"\xe2\x86\x90", keys::glyphCharacter(27)},   // no Esc
      {"\xe2\x8c\x82", keys::glyphCharacter(127)},  // no Backspace
      {"\xe2\x98\xba", keys::glyphCharacter(1)},
      {"\x1b[1;5H", extended(119)},
      {"\x1b[5;5~", extended(132)},
      {"\x1b[Z", extended(15)},
      {"\r", "\r"},
      {"\t", "\t"},
      {"\x7f", "\b"},
      {"\x08", "\b"},
      {"\x01", "\x01"},
      {"\x1a", "\x1a"},
      {"\x03", "\x03"},
      {"\x11", "\x11"},
      {"a", "a"},
      {"A", "A"},
      {"7", "7"},
      {"\xc3\xa9", "\x82"},
  };
  // Alt with a letter: the scan codes run along the rows of the PC keyboard.
  std::vector<std::string> alt;
  alt.reserve(26);  // the table points into it
  const struct {
    const char* letters;
    int first;
  } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& row : rows) {
    for (int i = 0; row.letters[i] != '\0'; ++i) {
      alt.push_back(std::string("\x1b") + row.letters[i]);
      table.push_back({alt.back().c_str(), extended(static_cast<std::uint8_t>(row.first + i))});
    }
  }
  const char* digits[] = {"\0331", "\0332", "\0333", "\0334", "\0335",
                          "\0336", "\0337", "\0338", "\0339", "\0330"};
  for (int i = 0; i < 10; ++i)
    table.push_back({digits[i], extended(static_cast<std::uint8_t>(120 + i))});
  table.push_back({"\x1b-", extended(130)});
  table.push_back({"\x1b=", extended(131)});
  // Unknown sequences are swallowed whole: the key after each is the next report.
  table.push_back(
      {"\x1b[1;9D"
       "q",
       "q"});
  table.push_back(
      {"\x1b[1;6A"
       "r",
       "r"});
  // A paste arrives as one paste key, its line breaks left out; a glyph in it is text.
  table.push_back({"\x1b[200~s\r\nt\xe2\x99\xaa\x1b[201~", keys::paste("st\x0d")});
  table.push_back(
      {"\x1b[1;2A"
       "t",
       "t"});
  table.push_back(
      {"\x1b[1;3A"
       "u",
       "u"});
  table.push_back(
      {"\x1b[1;6P"
       "v",
       "v"});
  expectKeys("xterm-256color", table);
}

TEST(TerminalKeys, LinuxConsoleSequences) {
  expectKeys("linux", {
                          {"\x1b[[A", extended(59)},
                          {"\x1b[[E", extended(63)},
                          {"\x1b[21~", extended(68)},
                          {"\x1b[23~", extended(133)},
                          {"\x1b[25~", extended(86)},
                          {"\x1b[34~", extended(93)},
                          {"\x1b[A", extended(72)},
                          {"\x1b[1~", extended(71)},
                          {"\x1b[4~", extended(79)},
                          {"\x1b[3~", extended(83)},
                          {"\x1b[Z", extended(15)},
                          {"\x1b\t", extended(15)},
                          {"\033a", extended(30)},
                          {"\x7f", "\b"},
                      });
}

TEST(TerminalKeys, TmuxSequences) {
  expectKeys("tmux-256color", {
                                  {"\x1bOA", extended(72)},
                                  {"\x1b[A", extended(72)},
                                  {"\x1bOP", extended(59)},
                                  {"\x1b[1;5D", extended(115)},
                                  {"\x1b[1;2P", extended(84)},
                                  {"\x1b[Z", extended(15)},
                                  {"\x1b[3~", extended(83)},
                                  {"\033a", extended(30)},
                              });
}

// A byte sequence that names no character is dropped, but the byte that broke it off
// is the key it is, also when it came in the same write.
TEST(TerminalKeys, ABrokenSequenceIsDroppedAndTheByteThatEndedItIsKept) {
  const struct {
    const char* locale;
    const char* bytes;
    std::vector<std::string> keys;
  } cases[] = {
      {"C.UTF-8",
       "\xC3"
       "A",
       {"key 41"}},
      {"C.UTF-8",
       "\x82"
       "B",
       {"key 42"}},
      {"C.UTF-8",
       "\xE2\x82"
       "C",
       {"key 43"}},
      {"C.UTF-8",
       "\xC0\xAF"
       "D",
       {"key 44"}},  // a form too long for its value
      {"C.UTF-8",
       "\xC3\xA9"
       "E",
       {"key 82", "key 45"}},  // é, then E
      {"C",
       "\xC3\xA9"
       "A",
       {"key 41"}},
  };
  for (const auto& c : cases) {
    Probe probe("xterm-256color", nullptr, c.locale);
    ASSERT_EQ(probe.nextLine().rfind("ready", 0), 0u);
    probe.send(c.bytes);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(probe.nextLine());
    EXPECT_EQ(got, c.keys) << c.locale << " " << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(probe.linesUntilQuiet(100), std::vector<std::string>{});
  }
}

TEST(KeyDecoder, Utf8Sequences) {
  auto utf8 = [](const std::string& text) {
    std::vector<Input> inputs;
    for (unsigned char c : text) {
      inputs.push_back(c < 0x80 ? Input::character(c) : Input::byte(c));
    }
    return inputs;
  };
  const struct {
    const char* what;
    std::string bytes;
    Keys keys;
  } cases[] = {
      {"two bytes", "\xC3\xA9", {"\x82"}},
      {"three bytes", "\xE2\x96\x88", {"\xDB"}},
      {"four bytes, outside the code page", "\xF0\x9F\x98\x80", {keys::characterWithoutGlyph()}},
      {"a lead broken off by a letter",
       "\xC3"
       "A",
       {"", "A"}},
      {"a lone continuation byte",
       "\x82"
       "B",
       {"", "B"}},
      {"a lead at the end of the input", "\xE2\x82", {""}},
      {"too long a form", "\xE0\x80\xA9", {""}},
      {"a surrogate", "\xED\xA0\x80", {""}},
      {"beyond Unicode", "\xF4\x90\x80\x80", {""}},
      {"a lead broken off by Esc", "\xC3\x1b", {"", "\x1b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeAll(utf8(c.bytes)), c.keys) << c.what;
}

TEST(TerminalKeys, EscapeAloneIsToldFromAltWithAKey) {
  Probe probe("xterm-256color");
  EXPECT_EQ(probe.nextLine(), "ready escdelay=100");
  probe.send("\x1b");
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(probe.nextLine(), hex("\x1b"));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - sent);
  std::printf("lone Esc reported after %lld ms\n", static_cast<long long>(ms.count()));
  // The escape delay is 100 ms, waited once (by ncurses, which keeps what comes); waited
  // twice it would be 200 ms.
  EXPECT_LT(ms.count(), 190);
  probe.send("a");
  EXPECT_EQ(probe.nextLine(), hex("a"));
  probe.send("\033a");
  EXPECT_EQ(probe.nextLine(), hex(extended(30)));
}

// Over a slow connection the bytes of a sequence come apart: within the escape delay
// the key arrives whole. Later than that the Esc was a key of its own, and what
// follows it is what it is (ESCDELAY makes the delay longer).
TEST(TerminalKeys, ASequenceWhoseBytesComeApartWithinTheDelayIsOneKey) {
  Probe probe("xterm-256color");
  ASSERT_EQ(probe.nextLine().rfind("ready", 0), 0u);
  for (const int gapMs : {40, 80}) {
    probe.send("\x1b");
    usleep(static_cast<useconds_t>(gapMs * 1000));
    probe.send("[A");
    EXPECT_EQ(probe.nextLine(), hex(extended(72))) << gapMs << " ms apart";
  }
  probe.send("\x1b");
  usleep(250 * 1000);
  probe.send("x");
  EXPECT_EQ(probe.nextLine(), hex("\x1b"));
  EXPECT_EQ(probe.nextLine(), hex("x"));
  EXPECT_EQ(probe.linesUntilQuiet(100), std::vector<std::string>{});
}

TEST(TerminalKeys, TheUsersEscapeDelayIsKept) {
  Probe probe("xterm-256color", "200");
  EXPECT_EQ(probe.nextLine(), "ready escdelay=200");
}

TEST(TerminalKeys, SignalsRestoreTheTerminalAndSetTheExitStatus) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    Probe probe("xterm-256color");
    ASSERT_EQ(probe.nextLine().rfind("ready", 0), 0u);
    EXPECT_EQ(probe.stop(signal), 128 + signal);
    // The alternate screen was left again (rmcup of xterm).
    EXPECT_NE(probe.output().find("\x1b[?1049l"), std::string::npos) << signal;
  }
}

}  // namespace
}  // namespace vrxu

// ScriptedTerminal: a Terminal for tests. Keys come from a list; a wait with no key
// left throws NoKeysLeft, so a test can never hang. Every frame drawn is kept. A
// signal is noted by the test, as the real terminal notes one that arrives.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace vrxu::testing {

struct NoKeysLeft : std::logic_error {
  NoKeysLeft() : std::logic_error("the program waits for a key and the script has none left") {}
};

class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(std::vector<std::string> keys = {});

  // A key typed ahead: the next poll or wait takes it.
  void type(const std::string& key) { keys_.push_back({key, false}); }
  // Each character of `text` as one ordinary key typed ahead.
  void typeText(const std::string& text);
  // A key the user presses only once the program waits: polls before that wait see
  // no key.
  void pressWhenWaiting(const std::string& key) { keys_.push_back({key, true}); }
  // For each text, its characters as keys pressed once the program waits; an extended
  // key (the byte 0 and a scan code) is pressed whole.
  void pressEach(const std::vector<std::string>& texts);
  std::size_t keysLeft() const { return keys_.size(); }
  void setInteractive(bool interactive) { interactive_ = interactive; }
  void setRows(int rows) { rows_ = rows; }

  std::string pollKey() override;
  void discardTypeAhead() override;
  std::string waitKey(const Frame& frame) override;
  void show(const Frame& frame) override;
  void pause(int milliseconds) override;
  int rows() const override { return rows_; }
  bool interactive() const override { return interactive_; }
  int pendingSignal() const override { return signal_; }
  void keepLastWords(const std::string& line) override { lastWords_ = line; }

  // SIGTERM, SIGHUP or SIGINT as if it had arrived now.
  void noteSignal(int signal) { signal_ = signal; }
  const std::string& lastWords() const { return lastWords_; }

  const std::vector<Frame>& frames() const { return frames_; }  // at each wait and show
  int waits() const { return waits_; }
  int pausedMilliseconds() const { return paused_; }

 private:
  struct Key {
    std::string text;
    bool whenWaiting;
  };
  std::deque<Key> keys_;
  std::vector<Frame> frames_;
  int waits_ = 0;
  int paused_ = 0;
  bool interactive_ = true;
  int rows_ = 25;
  int signal_ = 0;
  std::string lastWords_;
};

}  // namespace vrxu::testing

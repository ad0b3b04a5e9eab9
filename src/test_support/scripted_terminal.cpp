/*
 * Plays one queue of keys to the program and keeps the frames it draws. Order decides what is
 * seen: a key meant for a wait, once at the front, hides typed-ahead keys behind it from polls and
 * discards until waitKey takes it.
 */
#include "test_support/scripted_terminal.h"

namespace vrxu::testing {

ScriptedTerminal::ScriptedTerminal(std::vector<std::string> keys) {
  for (std::string& key : keys) type(key);
}

void ScriptedTerminal::typeText(const std::string& text) {
  for (char c : text) type(std::string(1, c));
}

void ScriptedTerminal::pressEach(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (!text.empty() && text[0] == '\0') {
      pressWhenWaiting(text);
    } else {
      for (char c : text) pressWhenWaiting(std::string(1, c));
    }
  }
}

std::string ScriptedTerminal::pollKey() {
  if (keys_.empty() || keys_.front().whenWaiting) return {};
  std::string key = std::move(keys_.front().text);
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::discardTypeAhead() {
  while (!keys_.empty() && !keys_.front().whenWaiting) keys_.pop_front();
}

std::string ScriptedTerminal::waitKey(const Frame& frame) {
  ++waits_;
  // Kept before the check for keys, so the last screen can be looked at even when the script runs
  // out.
  frames_.push_back(frame);
  if (keys_.empty()) throw NoKeysLeft();
  std::string key = std::move(keys_.front().text);
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::show(const Frame& frame) { frames_.push_back(frame); }

void ScriptedTerminal::pause(int milliseconds) { paused_ += milliseconds; }

}  // namespace vrxu::testing

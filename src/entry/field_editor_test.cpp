#include "entry/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/scripted_terminal.h"
#include "test_support/editor_screen.h"
#include "test_support/frame_text.h"

namespace vrxu {
namespace {

using testing::textAt;
using Keys = std::vector<std::string>;

const std::string kEnter = "\r";
const std::string kTab = "\t";
const std::string kBackspace = "\b";
const std::string kDelete = keys::extended(keys::scan::kDelete);
const std::string kShiftTab = keys::extended(keys::scan::kShiftTab);
const std::string kUp = keys::extended(keys::scan::kUp);
const std::string kF1 = keys::extended(keys::scan::kF1);
const std::string kBlank80(80, ' ');

class FieldEditor : public ::testing::Test {
 protected:
  FieldEditor() : console(terminal), allowed(buildAllowedCharacters()) {
    testing::startEditorScreen(console);
  }
  // Each key pressed once the editor waits; a field at row 10 from column 50.
  FieldResult edit(const Keys& pressed, int maximum, FieldMode mode) {
    for (const std::string& key : pressed) terminal.pressWhenWaiting(key);
    return editField(console, allowed, maximum, 10, 50, mode);
  }
  ScriptedTerminal terminal;
  Console console;
  AllowedCharacters allowed;
};

TEST_F(FieldEditor, WhatTheFieldGives) {
  const struct {
    const char* what;
    Keys keys;
    int maximum;
    FieldMode mode;
    std::string text;
    int count;
    bool back;
  } cases[] = {
      {"blanks inside stay, at the end go",
       {"A", " ", "B", " ", " ", kEnter},
       9,
       FieldMode::PuzzleCharacters,
       "A B",
       3,
       false},
      {"a letter, Backspace, Delete: erase",
       {"q", kBackspace, kDelete},
       9,
       FieldMode::PuzzleCharacters,
       "@",
       1,
       false},
      {"Delete first: erase", {kDelete}, 40, FieldMode::FreeText, "@", 1, false},
      {"Delete later is refused",
       {"A", kDelete, kEnter},
       9,
       FieldMode::PuzzleCharacters,
       "A",
       1,
       false},
      {"blank and Backspace first do nothing",
       {" ", kBackspace, "Z", kEnter},
       9,
       FieldMode::PuzzleCharacters,
       "Z",
       1,
       false},
      {"Enter first: nothing typed", {kEnter}, 9, FieldMode::PuzzleCharacters, "", 0, false},
      {"Tab works as Enter", {"A", "B", kTab}, 9, FieldMode::PuzzleCharacters, "AB", 2, false},
      {"Shift+Tab keeps what was typed",
       {"A", " ", kShiftTab},
       40,
       FieldMode::FreeText,
       "A",
       1,
       true},
      {"Shift+Tab first", {kShiftTab}, 9, FieldMode::PuzzleCharacters, "", 0, true},
      {"lower case becomes upper case",
       {"a", "z", "9", kEnter},
       9,
       FieldMode::PuzzleCharacters,
       "AZ9",
       3,
       false},
      {"lower case in free text too",
       {"a", ",", "b", kEnter},
       40,
       FieldMode::FreeText,
       "A,B",
       3,
       false},
      {"taking back",
       {"A", "B", kBackspace, "C", kEnter},
       9,
       FieldMode::PuzzleCharacters,
       "AC",
       2,
       false},
      {"@ typed alone in free text is the marker too",
       {"@", kEnter},
       40,
       FieldMode::FreeText,
       "@",
       1,
       false},
      {"all blanks",
       {"A", " ", " ", kBackspace, kBackspace, kBackspace, " ", kEnter},
       9,
       FieldMode::PuzzleCharacters,
       "",
       0,
       false},
  };
  for (const auto& c : cases) {
    ScriptedTerminal keys;
    Console screen(keys);
    screen.setDisplayMode();
    for (const std::string& key : c.keys) keys.pressWhenWaiting(key);
    const FieldResult result = editField(screen, allowed, c.maximum, 10, 50, c.mode);
    EXPECT_EQ(result.text(), c.text) << c.what;
    EXPECT_EQ(result.count, c.count) << c.what;
    EXPECT_EQ(result.back, c.back) << c.what;
    EXPECT_EQ(keys.keysLeft(), 0u) << c.what;
    for (int i = result.count; i < kFieldTableSize; ++i) {
      EXPECT_EQ(result.characters[static_cast<std::size_t>(i)], "")
          << c.what << " element " << i + 1;
    }
  }
}

TEST_F(FieldEditor, RefusedKeysByMode) {
  const struct {
    FieldMode mode;
    Keys refused;
    Keys accepted;
  } cases[] = {
      {FieldMode::PuzzleCharacters,
       {"@", "\"", ":", ";", "(", ")", "a\x01", "\x1b", kUp, kF1, keys::extended(30)},
       {"!", "&", "'", "*", "+", "-", ".", ",", "/", "=", "?", "_", "e", "0"}},
      {FieldMode::FreeText,
       {"\"", "\x1A", kUp, kF1, kDelete, keys::extended(30)},
       {"@", ":", ";", "(", ")", "\x01", "\x1b", "\x82", "~"}},
  };
  for (const auto& c : cases) {
    for (const std::string& key : c.refused) {
      ScriptedTerminal keys;
      Console screen(keys);
      screen.setDisplayMode();
      screen.setColours(14, 8);
      keys.pressWhenWaiting("A");  // so that Delete is not the first key
      keys.pressWhenWaiting(key);
      keys.pressWhenWaiting(kEnter);
      const FieldResult result = editField(screen, allowed, 40, 10, 50, c.mode);
      EXPECT_EQ(result.text(), "A") << ::testing::PrintToString(key);
      const Frame& after = keys.frames()[2];  // the wait after the refused key
      EXPECT_EQ(textAt(after, 21, 30, 17), "Invalid Character") << ::testing::PrintToString(key);
      EXPECT_EQ(after.cells[20][29].foreground, 12);
      EXPECT_EQ(after.cells[9][50].character, 0xDB) << "the block stays where it was";
    }
    for (const std::string& key : c.accepted) {
      ScriptedTerminal keys;
      Console screen(keys);
      screen.setDisplayMode();
      keys.pressWhenWaiting(key);
      keys.pressWhenWaiting(kEnter);
      const FieldResult result = editField(screen, allowed, 40, 10, 50, c.mode);
      EXPECT_EQ(result.count, 1) << ::testing::PrintToString(key);
      const std::string upper = key == "e" ? "E" : key;
      EXPECT_EQ(result.text(), upper);
    }
  }
}

TEST_F(FieldEditor, TheBlockStandsWhereTheNextCharacterGoes) {
  const FieldResult result = edit({"a", "b", kBackspace, kEnter}, 9, FieldMode::PuzzleCharacters);
  EXPECT_EQ(result.text(), "A");
  const auto& frames = terminal.frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(textAt(frames[0], 10, 50, 3), "\xDB  ");
  EXPECT_EQ(textAt(frames[1], 10, 50, 3), "A\xDB ");
  EXPECT_EQ(textAt(frames[2], 10, 50, 3), "AB\xDB");
  EXPECT_EQ(textAt(frames[3], 10, 50, 3), "A\xDB ");    // back onto the character taken back
  EXPECT_EQ(console.rowText(10).substr(49, 3), "A  ");  // no block once the field ends
  EXPECT_EQ(frames[1].cells[9][49].foreground, 14);
}

TEST_F(FieldEditor, TheMessageStaysUntilTheNextKey) {
  console.placeCursor(21, 20);
  console.writeText(std::string(55, 'x'));  // the message line blanks columns 20 to 69
  edit({"@", "A", kEnter}, 9, FieldMode::PuzzleCharacters);
  const auto& frames = terminal.frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(textAt(frames[0], 21, 20, 55), std::string(55, 'x'));
  EXPECT_EQ(textAt(frames[1], 21, 1, 80), std::string(29, ' ') + "Invalid Character" +
                                              std::string(23, ' ') + "xxxxx" + std::string(6, ' '));
  EXPECT_EQ(textAt(frames[2], 21, 1, 80), std::string(69, ' ') + "xxxxx" + std::string(6, ' '));
  EXPECT_EQ(frames[2].cells[20][29].foreground, 14);
  EXPECT_EQ(console.foreground(), 14);
}

TEST_F(FieldEditor, AFieldTypedFullEndsByItself) {
  Keys pressed(9, "k");
  pressed.push_back("x");  // belongs to whatever comes next
  const FieldResult result = edit(pressed, 9, FieldMode::PuzzleCharacters);
  EXPECT_EQ(result.text(), "KKKKKKKKK");
  EXPECT_EQ(terminal.keysLeft(), 1u);
  EXPECT_EQ(terminal.waits(), 9);                               // no wait after the ninth
  EXPECT_EQ(console.rowText(10).substr(49, 10), "KKKKKKKKK ");  // and no block behind it
}

TEST_F(FieldEditor, ControlCharactersActOnTheScreenInFreeText) {
  console.placeCursor(5, 1);
  console.writeText("above");
  const FieldResult result = edit({"X", "\x0c", "Y", kEnter}, 40, FieldMode::FreeText);
  EXPECT_EQ(result.text(), "X\x0cY");
  // Code 12 cleared the scroll region; the field's column still moved on by one.
  const Frame& afterClear = terminal.frames()[2];
  EXPECT_EQ(textAt(afterClear, 5, 1, 5), "     ");
  EXPECT_EQ(textAt(afterClear, 10, 50, 3), "  \xDB");
  EXPECT_EQ(console.rowText(10).substr(49, 4), "  Y ");
}

}  // namespace
}  // namespace vrxu

/*
 * Feeds scripted keys to editField and checks the text it returns, the back flag and the screen.
 * Keys are queued before the call, and the terminal keeps one frame for each wait, so frame 0 is
 * the screen before the first key and frame 2 the screen after the second. Text positions given to
 * textAt count from 1, while indexes into cells and into a row's text count from 0. A field must
 * be ended by its script, either by an ending key or by typing it full, because editField returns
 * only then.
 */
#include "entry/field_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "test_support/editor_screen.h"
#include "test_support/frame_text.h"
#include "test_support/scripted_terminal.h"

namespace vrxu {
namespace {

using testing::ScriptedTerminal;
using testing::textAt;
using Keys = std::vector<std::string>;

const std::string kEnter = "\r";
const std::string kTab = "\t";
const std::string kBackspace = "\b";
// Delete and Shift+Tab are extended keys, so they are built from their scan codes and cannot be
// mistaken for a character typed with one byte.
const std::string kDelete = keys::extended(keys::scan::kDelete);
const std::string kShiftTab = keys::extended(keys::scan::kShiftTab);
const std::string kUp = keys::extended(keys::scan::kUp);
const std::string kF1 = keys::extended(keys::scan::kF1);
const std::string kBlank80(80, ' ');

// Shared by the tests that need one field only. Tests that loop over cases build their own
// terminal and console, so that neither keys nor frames carry over from case to case.
class FieldEditor : public ::testing::Test {
 protected:
  FieldEditor() : console(terminal) { testing::startEditorScreen(console); }
  // Each key pressed once the editor waits; a field at row 10 from column 50.
  FieldResult edit(const Keys& pressed, int maximum, FieldMode mode) {
    // The whole script goes in first because editField does not come back between keys.
    for (const std::string& key : pressed) terminal.pressWhenWaiting(key);
    return editField(console, maximum, 10, 50, mode);
  }
  // Must stay declared before console: members are built in the order of declaration, and console
  // is built on this terminal.
  ScriptedTerminal terminal;
  Console console;
};

// Covers the result alone, not the screen. In the first case the field holds "A B" and two blanks
// when Enter comes; the last character that is no blank has index 2, so everything from index 3 is
// cut. In the last case three Backspaces empty the field again, and the blank after them counts as
// a first key and is dropped.
TEST_F(FieldEditor, WhatTheFieldGives) {
  const struct {
    const char* what;
    Keys keys;
    // Larger than the number of characters any case types, so no field here ends by being full.
    int maximum;
    FieldMode mode;
    std::string text;
    // True only for Shift+Tab, which still passes through the trimming: "A" and a blank come back
    // as "A".
    bool back;
  } cases[] = {
      {"blanks inside stay, at the end go",
       {"A", " ", "B", " ", " ", kEnter},
       9,
       FieldMode::kPuzzleCharacters,
       "A B",
       false},
      {"a letter, Backspace, Delete: erase",
       {"q", kBackspace, kDelete},
       9,
       FieldMode::kPuzzleCharacters,
       "@",
       false},
      {"Delete first: erase", {kDelete}, 40, FieldMode::kFreeText, "@", false},
      {"Delete later is refused",
       {"A", kDelete, kEnter},
       9,
       FieldMode::kPuzzleCharacters,
       "A",
       false},
      {"blank and Backspace first do nothing",
       {" ", kBackspace, "Z", kEnter},
       9,
       FieldMode::kPuzzleCharacters,
       "Z",
       false},
      {"Enter first: nothing typed", {kEnter}, 9, FieldMode::kPuzzleCharacters, "", false},
      {"Tab works as Enter", {"A", "B", kTab}, 9, FieldMode::kPuzzleCharacters, "AB", false},
      {"Shift+Tab keeps what was typed",
       {"A", " ", kShiftTab},
       40,
       FieldMode::kFreeText,
       "A",
       true},
      {"Shift+Tab first", {kShiftTab}, 9, FieldMode::kPuzzleCharacters, "", true},
      {"lower case becomes upper case",
       {"a", "z", "9", kEnter},
       9,
       FieldMode::kPuzzleCharacters,
       "AZ9",
       false},
      {"lower case in free text too",
       {"a", ",", "b", kEnter},
       40,
       FieldMode::kFreeText,
       "A,B",
       false},
      {"taking back",
       {"A", "B", kBackspace, "C", kEnter},
       9,
       FieldMode::kPuzzleCharacters,
       "AC",
       false},
      {"@ typed alone in free text is the marker too",
       {"@", kEnter},
       40,
       FieldMode::kFreeText,
       "@",
       false},
      {"all blanks",
       {"A", " ", " ", kBackspace, kBackspace, kBackspace, " ", kEnter},
       9,
       FieldMode::kPuzzleCharacters,
       "",
       false},
  };
  for (const auto& c : cases) {
    ScriptedTerminal keys;
    Console screen(keys);
    screen.setDisplayMode();
    for (const std::string& key : c.keys) keys.pressWhenWaiting(key);
    const FieldResult result = editField(screen, c.maximum, 10, 50, c.mode);
    EXPECT_EQ(result.text, c.text) << c.what;
    EXPECT_EQ(result.back, c.back) << c.what;
    // A key left over would mean that the field ended before the last key of its script.
    EXPECT_EQ(keys.keysLeft(), 0u) << c.what;
  }
}

// Tries each key in both directions: a refused key must leave the text alone and show the report,
// an accepted one must be stored as a single byte. The Esc key and the glyph of its code are
// different keys here: free text refuses the first and stores the second as byte 0x1b.
TEST_F(FieldEditor, RefusedKeysByMode) {
  const struct {
    FieldMode mode;
    // The entry of two bytes, "a" followed by 1, is refused as a whole, although its first byte
    // alone would be accepted.
    Keys refused;
    Keys accepted;
  } cases[] = {
      {FieldMode::kPuzzleCharacters,
       {"@", "\"", ":", ";", "(", ")", "a\x01", "\x1b", kUp, kF1, keys::extended(30),
        keys::characterWithoutGlyph()},
       {"!", "&", "'", "*", "+", "-", ".", ",", "/", "=", "?", "_", "e", "0"}},
      // Esc is a key to cancel with, never a character; the euro sign has no glyph.
      {FieldMode::kFreeText,
       {"\"", "\x1A", "\x07", "\x0c", "\x1f", "\x1b", kUp, kF1, kDelete, keys::extended(30),
        keys::characterWithoutGlyph()},
       {"@", ":", ";", "(", ")", "\x01", "\x82", "~", keys::glyphCharacter(0x1b)}},
  };
  for (const auto& c : cases) {
    for (const std::string& key : c.refused) {
      ScriptedTerminal keys;
      Console screen(keys);
      screen.setDisplayMode();
      // Starts with foreground 14, so that the 12 checked below can only come from the report.
      screen.setColours(14, 8);
      keys.pressWhenWaiting("A");  // so that Delete is not the first key
      keys.pressWhenWaiting(key);
      keys.pressWhenWaiting(kEnter);
      const FieldResult result = editField(screen, 40, 10, 50, c.mode);
      EXPECT_EQ(result.text, "A") << ::testing::PrintToString(key);
      const Frame& after = keys.frames()[2];  // the wait after the refused key
      EXPECT_EQ(textAt(after, 21, 30, 17), "Invalid Character") << ::testing::PrintToString(key);
      // Row 21, column 30, the first letter of the report.
      EXPECT_EQ(after.cells[20][29].foreground, 12);
      // Row 10, column 51, just behind the "A" at column 50: a refused key does not move the
      // block.
      EXPECT_EQ(after.cells[9][50].character, 0xDB) << "the block stays where it was";
    }
    for (const std::string& key : c.accepted) {
      ScriptedTerminal keys;
      Console screen(keys);
      screen.setDisplayMode();
      keys.pressWhenWaiting(key);
      keys.pressWhenWaiting(kEnter);
      const FieldResult result = editField(screen, 40, 10, 50, c.mode);
      EXPECT_EQ(result.text.size(), 1u) << ::testing::PrintToString(key);
      const std::optional<std::uint8_t> glyph = keys::glyphCharacterByte(key);
      // Three outcomes: "e" is the one lower-case letter in the lists and is stored as "E", a
      // glyph is stored as the control code it stands for, and the rest is stored unchanged.
      const std::string stored = key == "e" ? "E"
                                 : glyph    ? std::string(1, static_cast<char>(*glyph))
                                            : key;
      EXPECT_EQ(result.text, stored);
    }
  }
}

// A line takes the 49 characters of a puzzle line, letters in either case, and no
// other single-byte key.
TEST_F(FieldEditor, ALineTakesExactlyThePuzzleCharactersInEitherCase) {
  // The expected set is written out here instead of being taken from isAllowedCharacter, so that a
  // change to that function shows up as a failure.
  const std::string puzzleCharacters = "AEIOU BCDFGHJKLMNPQRSTVWXYZ0123456789!&'*+-.,/=?_";
  for (int byte = 1; byte < 256; ++byte) {
    const std::string key(1, static_cast<char>(byte));
    // The blank belongs to the set too, but as a first key it is dropped, so it would give the
    // empty text and fail the check below.
    if (key == "\r" || key == "\t" || key == "\b" || key == " ") continue;  // the editing keys
    // Only a to z change: "a" is 97 and becomes 65. Bytes above 127 stay as they are and must be
    // refused.
    const char upper = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : key[0];
    ScriptedTerminal keys;
    Console screen(keys);
    screen.setDisplayMode();
    keys.pressWhenWaiting(key);
    keys.pressWhenWaiting(kEnter);
    const FieldResult result = editField(screen, 9, 10, 50, FieldMode::kPuzzleCharacters);
    const bool allowed = puzzleCharacters.find(upper) != std::string::npos;
    EXPECT_EQ(result.text, allowed ? std::string(1, upper) : "") << byte;
  }
}

TEST_F(FieldEditor, TheLengthMustBeOneToForty) {
  // 0 and 41 are the nearest values outside the range on either side.
  for (const int length : {0, -1, 41}) {
    EXPECT_THROW(editField(console, length, 10, 50, FieldMode::kFreeText), std::invalid_argument);
  }
  // The length is tested before anything else, so no key is read for a field that cannot exist.
  EXPECT_EQ(terminal.waits(), 0);
}

TEST_F(FieldEditor, TheBlockStandsWhereTheNextCharacterGoes) {
  const FieldResult result = edit({"a", "b", kBackspace, kEnter}, 9, FieldMode::kPuzzleCharacters);
  EXPECT_EQ(result.text, "A");
  const auto& frames = terminal.frames();
  // One wait for each of the four keys; Enter ends the field without another.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(textAt(frames[0], 10, 50, 3), "\xDB  ");
  EXPECT_EQ(textAt(frames[1], 10, 50, 3), "A\xDB ");
  EXPECT_EQ(textAt(frames[2], 10, 50, 3), "AB\xDB");
  EXPECT_EQ(textAt(frames[3], 10, 50, 3), "A\xDB ");    // back onto the character taken back
  EXPECT_EQ(console.rowText(10).substr(49, 3), "A  ");  // no block once the field ends
  // The typed "A" has the editor's normal foreground, 14.
  EXPECT_EQ(frames[1].cells[9][49].foreground, 14);
}

TEST_F(FieldEditor, TheMessageStaysUntilTheNextKey) {
  console.placeCursor(21, 20);
  // The 55 characters fill columns 20 to 74, so the five in columns 70 to 74 must outlast the
  // blanking.
  console.writeText(std::string(55, 'x'));  // the message line blanks columns 20 to 69
  edit({"@", "A", kEnter}, 9, FieldMode::kPuzzleCharacters);
  const auto& frames = terminal.frames();
  ASSERT_EQ(frames.size(), 3u);
  // Nothing is blanked until a key arrives.
  EXPECT_EQ(textAt(frames[0], 21, 20, 55), std::string(55, 'x'));
  // The refused "@" blanked the line and then reported: 29 blanks, 17 letters and 23 blanks reach
  // column 69, then come the five untouched characters and 6 blanks, 80 in all.
  EXPECT_EQ(textAt(frames[1], 21, 1, 80), std::string(29, ' ') + "Invalid Character" +
                                              std::string(23, ' ') + "xxxxx" + std::string(6, ' '));
  EXPECT_EQ(textAt(frames[2], 21, 1, 80), std::string(69, ' ') + "xxxxx" + std::string(6, ' '));
  // The report is light red; the blanks that replace it are written in 14, which shows that the
  // colour was set back after the report.
  EXPECT_EQ(frames[2].cells[20][29].foreground, 14);
  EXPECT_EQ(console.foreground(), 14);
}

// The ninth character is written over the block at column 58, and the length test right after it
// leaves the loop before a new block is drawn at column 59.
TEST_F(FieldEditor, AFieldTypedFullEndsByItself) {
  Keys pressed(9, "k");
  pressed.push_back("x");  // belongs to whatever comes next
  const FieldResult result = edit(pressed, 9, FieldMode::kPuzzleCharacters);
  EXPECT_EQ(result.text, "KKKKKKKKK");
  EXPECT_EQ(terminal.keysLeft(), 1u);
  EXPECT_EQ(terminal.waits(), 9);                               // no wait after the ninth
  EXPECT_EQ(console.rowText(10).substr(49, 10), "KKKKKKKKK ");  // and no block behind it
}

// The codes that act on the screen are refused in free text; those shown as glyphs
// are typed and stored like any other character.
TEST_F(FieldEditor, FreeTextRefusesTheCodesThatActOnTheScreen) {
  // Each code is typed between "X" and "Y", so the text shows whether it was stored, and the Y
  // shows that the field was still open.
  for (int code = 1; code < 32; ++code) {
    if (code == 8 || code == 9 || code == 13) continue;  // Backspace, Tab, Enter
    ScriptedTerminal keys;
    Console screen(keys);
    testing::startEditorScreen(screen);
    // A witness outside the field: a code that cleared the screen or moved the cursor could
    // disturb it.
    screen.placeCursor(5, 1);
    screen.writeText("above");
    const std::string key(1, static_cast<char>(code));
    for (const std::string& pressed : {std::string("X"), key, std::string("Y"), kEnter}) {
      keys.pressWhenWaiting(pressed);
    }
    const FieldResult result = editField(screen, 40, 10, 50, FieldMode::kFreeText);
    const bool actsOnTheScreen =
        code == 7 || code == 10 || code == 11 || code == 12 || (code >= 28 && code <= 31);
    // These two do nothing to the screen but are refused as well.
    const bool refused = actsOnTheScreen || code == 26 || code == 27;  // Ctrl+Z, Esc
    EXPECT_EQ(result.text, refused ? "XY" : "X" + key + "Y") << code;
    EXPECT_EQ(textAt(keys.frames()[2], 21, 30, 17),
              refused ? "Invalid Character" : std::string(17, ' '))
        << code;
    EXPECT_EQ(screen.rowText(5).substr(0, 5), "above") << code;  // nothing acted on
    EXPECT_EQ(screen.rowText(10).substr(49, 4), refused ? "XY  " : "X" + key + "Y ") << code;
    // Code 7 must be refused without sounding the bell.
    EXPECT_EQ(keys.frames().back().bells, 0u) << code;
  }
}

// A control code typed or pasted as its glyph is a character, never the key of its
// code: a line refuses it like any character outside its set; a text stores it where
// the control key of that code is stored, and refuses it where that key acts (Enter,
// Tab, Backspace) or is refused.
TEST_F(FieldEditor, AGlyphOfAControlCodeIsACharacterNeverAKey) {
  std::vector<int> codes;
  for (int code = 0; code < 32; ++code) codes.push_back(code);
  // 127 lies outside the range below 32 but has a glyph too.
  codes.push_back(127);
  // The codes a text stores: every control key it takes as a character.
  const std::string stored =
      "\x01\x02\x03\x04\x05\x06\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1b\x7f";
  for (const int code : codes) {
    const auto byte = static_cast<std::uint8_t>(code);
    for (const FieldMode mode : {FieldMode::kFreeText, FieldMode::kPuzzleCharacters}) {
      ScriptedTerminal keys;
      Console screen(keys);
      testing::startEditorScreen(screen);
      for (const std::string& pressed :
           {std::string("X"), keys::glyphCharacter(byte), std::string("Y"), kEnter}) {
        keys.pressWhenWaiting(pressed);
      }
      const FieldResult result = editField(screen, 9, 10, 50, mode);
      // The glyph of 27 is kept although the Esc key is refused, while 26 is refused in both
      // forms. A puzzle line keeps none of them.
      const bool kept = mode == FieldMode::kFreeText && code != 0 &&
                        stored.find(static_cast<char>(code)) != std::string::npos;
      EXPECT_EQ(result.text, kept ? "X" + std::string(1, static_cast<char>(code)) + "Y" : "XY")
          << code;
      EXPECT_FALSE(result.back) << code;
      // One wait each for X, the glyph, Y and Enter. A glyph of 13 that acted as Enter would end
      // the field after two.
      EXPECT_EQ(keys.waits(), 4) << code << ": the glyph acted as a key";
      EXPECT_EQ(textAt(keys.frames()[2], 21, 30, 17),
                kept ? std::string(17, ' ') : "Invalid Character")
          << code;
    }
  }
}

// A paste is typing: its characters go into the field as if typed, up to the field's
// end; line breaks and tabs in it, and what does not fit, are dropped, and it never
// ends the field.
TEST_F(FieldEditor, APasteTypesUpToTheFieldsEndAndEndsNothing) {
  // The paste arrives as one key and is taken apart in the editor. Its control bytes are turned
  // into glyphs first, so a line break is refused as a character and cannot end the field. In the
  // case of the full field, "z" is refused, Backspace takes the "I" back, and "q" is the ninth
  // character again, which ends the field without Enter.
  const struct {
    const char* what;
    std::string pasted;
    FieldMode mode;
    int maximum;
    // Pressed one at a time after the paste, and must end the field.
    Keys after;
    std::string text;
  } cases[] = {
      {"a line of a clue", "mind the gap", FieldMode::kFreeText, 40, {kEnter}, "MIND THE GAP"},
      {"line breaks and tabs are dropped",
       "two\r\nlines\tand\ny",
       FieldMode::kFreeText,
       40,
       {kEnter},
       "TWOLINESANDY"},
      {"what does not fit is dropped",
       "abcdefghijkl",
       FieldMode::kPuzzleCharacters,
       9,
       {kEnter},
       "ABCDEFGHI"},
      {"a full field takes no more, and typing it full again ends it",
       "abcdefghi",
       FieldMode::kPuzzleCharacters,
       9,
       {"z", kBackspace, "q"},
       "ABCDEFGHQ"},
      {"refused characters are reported and skipped",
       "a@b",
       FieldMode::kPuzzleCharacters,
       9,
       {kEnter},
       "AB"},
      {"leading blanks are nothing, as typed", "  x", FieldMode::kFreeText, 40, {kEnter}, "X"},
      {"a glyph pasted is a character", "a\x0d\x01", FieldMode::kFreeText, 40, {kEnter}, "A\x01"},
      {"two pastes add up", "ab", FieldMode::kFreeText, 40, {keys::paste("cd"), kEnter}, "ABCD"},
  };
  for (const auto& c : cases) {
    ScriptedTerminal keys;
    Console screen(keys);
    testing::startEditorScreen(screen);
    keys.pressWhenWaiting(keys::paste(c.pasted));
    for (const std::string& key : c.after) keys.pressWhenWaiting(key);
    const FieldResult result = editField(screen, c.maximum, 10, 30, c.mode);
    EXPECT_EQ(result.text, c.text) << c.what;
    EXPECT_EQ(keys.keysLeft(), 0u) << c.what << ": the field ended before its Enter";
  }
  // Shown as typed, with the block behind the last character.
  ScriptedTerminal keys;
  Console screen(keys);
  testing::startEditorScreen(screen);
  // Eleven letters for a field of nine: "j" and "k" are dropped.
  keys.pressWhenWaiting(keys::paste("abcdefghijk"));
  keys.pressWhenWaiting(kEnter);
  editField(screen, 9, 10, 30, FieldMode::kPuzzleCharacters);
  // The field is full but still open, so the block stands one column past its end, at column 39.
  EXPECT_EQ(textAt(keys.frames()[1], 10, 30, 11), "ABCDEFGHI\xDB ");
}

}  // namespace
}  // namespace vrxu

/*
 * Plays scripted keys into the puzzle screen and the entry form, then checks the entry texts, the
 * rows left on the console and the frames recorded at single waits. The puzzle screen is drawn
 * first, because the form only fills in the new fields beside the old values. Keys are queued
 * before the form starts, since it returns only after its last field has ended. Row texts are
 * indexed from 0 while screen columns count from 1, so substr(49, 9) reads columns 50 to 58.
 */
#include "entry/entry_form.h"

#include <gtest/gtest.h>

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
const std::string kDelete = keys::extended(keys::scan::kDelete);
const std::string kShiftTab = keys::extended(keys::scan::kShiftTab);

// Takes at most 80 characters: the subtraction is unsigned, and a longer text would ask for a huge
// string of blanks.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

class EntryForm : public ::testing::Test {
 protected:
  EntryForm() : console(terminal) {
    testing::startEditorScreen(console);
    record = {"  STAND  ", "    I    ", "", "A WAY OF SAYING YES", "I UNDERSTAND", 3};
  }
  // The puzzle screen, then the form with the keys (ScriptedTerminal's pressEach).
  void run(const Keys& pressed) {
    showPuzzleScreen(console, record, 20);
    terminal.pressEach(pressed);
    runEntryForm(console, record, entry);
    // A key left over means that the form ended earlier than the script expects.
    EXPECT_EQ(terminal.keysLeft(), 0u);
  }
  // Where the block stood at the nth wait (1-based), as row and column.
  std::pair<int, int> blockAt(std::size_t wait) {
    // at() throws when there were fewer waits than asked for, so a wrong count fails the test
    // instead of reading past the frames.
    const Frame& frame = terminal.frames().at(wait - 1);
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        // Finds the first block glyph from the top left; the result {0, 0} is no screen position
        // and so means that none was drawn.
        if (frame.cells[r - 1][c - 1].character == 0xDB) return {r, c};
      }
    }
    return {0, 0};
  }
  ScriptedTerminal terminal;
  Console console;
  PuzzleRecord record;
  PuzzleEntry entry;
};

TEST_F(EntryForm, ThePuzzleScreen) {
  showPuzzleScreen(console, record, 20);
  // Slot 0 is unused, so that the index is the row number. The slots after row 17 are left as
  // empty strings.
  const std::string rows[26] = {
      "",
      "",
      padded(std::string(24, ' ') + "My Puzzle Number  3  of  20 "),
      "",
      "",
      padded(std::string(19, ' ') + "Old Clue       A WAY OF SAYING YES"),
      padded(std::string(34, ' ') + std::string(40, '.')),
      "",
      "",
      padded(std::string(19, ' ') + "Puzzle         Old"),
      padded(std::string(19, ' ') + "Line 1:         STAND  "),
      padded(std::string(49, ' ') + "........."),
      padded(std::string(19, ' ') + "Line 2:           I    "),
      padded(std::string(49, ' ') + "........."),
      padded(std::string(19, ' ') + "Line 3:       "),
      "",
      padded(std::string(19, ' ') + "Old Response   I UNDERSTAND"),
      padded(std::string(34, ' ') + std::string(40, '.')),
  };
  for (int r = 1; r <= 25; ++r) {
    // An empty slot stands for a row of 80 blanks, as do all rows from 18 on, where the form has
    // not written yet.
    const std::string expected = r < 18 && !rows[r].empty() ? rows[r] : std::string(80, ' ');
    EXPECT_EQ(console.rowText(r), expected) << "row " << r;
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(console.cell(r, c).foreground, 14);
  }
}

TEST_F(EntryForm, NegativeNumbersAndTheirBlanks) {
  record.number = -2;
  showPuzzleScreen(console, record, 1.5f);
  // The minus sign takes the place of the blank in front of a positive number: "-2 " against " 3
  // ". The 30 characters read include one blank beyond the number's own trailing blank.
  EXPECT_EQ(console.rowText(2).substr(24, 30), "My Puzzle Number -2  of  1.5  ");
}

// Stored texts are data: each byte is drawn as its glyph and none acts on the screen,
// on the puzzle screen and where a field shows its old value again.
TEST_F(EntryForm, StoredControlCodesAreShownAsGlyphs) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x0cB" would be
  // read as one escape, not as the byte 12 and a B.
  record.clue =
      "A\x0c"
      "B\x07";
  record.line1 = "\x0a\x0b";
  record.response = "\x1e\x1fZ";
  showPuzzleScreen(console, record, 20);
  EXPECT_EQ(console.rowText(2).substr(24, 16), "My Puzzle Number");  // not wiped
  EXPECT_EQ(console.rowText(5).substr(19, 19),
            "Old Clue       A\x0c"
            "B\x07");
  EXPECT_EQ(console.rowText(10).substr(33, 2), "\x0a\x0b");
  EXPECT_EQ(console.rowText(16).substr(34, 3), "\x1e\x1fZ");
  EXPECT_EQ(console.rowText(11).substr(49, 9), ".........");  // nothing moved
  // One Enter for each of the five steps, so that each field writes its old value again.
  terminal.pressEach({"\r", "\r", "\r", "\r", "\r"});
  runEntryForm(console, record, entry);
  EXPECT_EQ(console.rowText(7).substr(34, 4),
            "A\x0c"
            "B\x07");
  EXPECT_EQ(console.rowText(10).substr(49, 2), "\x0a\x0b");
  EXPECT_EQ(console.rowText(18).substr(34, 3), "\x1e\x1fZ");
  // The last frame is from the wait in the response field, after the clue with its byte 7 was
  // drawn twice, and still no bell has rung.
  EXPECT_EQ(terminal.frames().back().bells, 0u);
}

TEST_F(EntryForm, TheAddRunGoesStraightToTheClue) {
  showPuzzleScreen(console, record, 20);
  console.placeCursor(21, 1);
  // A full row makes both edges of the blanking visible: 58 blanks from column 20 end at column
  // 77, leaving 19 characters before them and 3 after.
  console.writeText(std::string(80, 'x'));
  for (int i = 0; i < 5; ++i) terminal.pressWhenWaiting("\r");
  runEntryForm(console, record, entry);
  EXPECT_EQ(blockAt(1), std::make_pair(7, 35));
  // Row 21 blanked from column 20 to 77 before the first field.
  EXPECT_EQ(textAt(terminal.frames()[0], 21, 1, 80),
            std::string(19, 'x') + std::string(58, ' ') + "xxx");
}

TEST_F(EntryForm, AWholePuzzle) {
  // Texts longer than one character are typed one character at a time, each at its own wait.
  run({"Mind over", "\r", "mind", "\r", "over", "\r", "matter", "\r", "not at all", "\r"});
  EXPECT_EQ(entry.newClue, "MIND OVER");
  EXPECT_EQ(entry.newLine1, "MIND");
  EXPECT_EQ(entry.newLine2, "OVER");
  EXPECT_EQ(entry.newLine3, "MATTER");
  EXPECT_EQ(entry.newResponse, "NOT AT ALL");
  EXPECT_EQ(console.rowText(7).substr(19, 25), "New Clue       MIND OVER ");
  EXPECT_EQ(console.rowText(9).substr(49, 3), "New");
  // One slice covers both lines: the old one from column 34, then 7 blanks, then the new one from
  // column 50.
  EXPECT_EQ(console.rowText(10).substr(33, 25), "  STAND         MIND     ");
  EXPECT_EQ(console.rowText(18).substr(19, 27), "New Response   NOT AT ALL  ");
}

TEST_F(EntryForm, EnterEverywhereShowsTheOldValuesAndKeepsThem) {
  run({"\r", "\r", "\r", "\r", "\r"});
  // The joined text is empty only if each of the five is, so one check covers them all.
  EXPECT_EQ(entry.newClue + entry.newLine1 + entry.newLine2 + entry.newLine3 + entry.newResponse,
            "");
  EXPECT_EQ(console.rowText(7),
            padded(std::string(19, ' ') + "New Clue       A WAY OF SAYING YES"));
  EXPECT_EQ(console.rowText(10).substr(49, 31), "  STAND  " + std::string(22, ' '));
  EXPECT_EQ(console.rowText(12).substr(49, 31), "    I    " + std::string(22, ' '));
  EXPECT_EQ(console.rowText(14).substr(49, 31), std::string(31, ' '));
  EXPECT_EQ(console.rowText(18), padded(std::string(19, ' ') + "New Response   I UNDERSTAND"));
}

TEST_F(EntryForm, DeleteFirstErasesEveryField) {
  // Delete as the first key ends its field by itself, so five keys pass all five steps without an
  // Enter.
  run({kDelete, kDelete, kDelete, kDelete, kDelete});
  EXPECT_EQ(entry.newClue, "@");
  EXPECT_EQ(entry.newLine1, "@");
  EXPECT_EQ(entry.newLine2, "@");
  EXPECT_EQ(entry.newLine3, "@");
  EXPECT_EQ(entry.newResponse, "@");
  EXPECT_EQ(console.rowText(7).substr(34, 46), std::string(46, ' '));  // the fields look empty
  EXPECT_EQ(console.rowText(10).substr(49, 31), std::string(31, ' '));
  EXPECT_EQ(console.rowText(18).substr(34, 46), std::string(46, ' '));
}

TEST_F(EntryForm, ShiftTabFromLineTwoReopensLineOne) {
  run({"C", "\r", "AB", "\r", "XY", kShiftTab, "DE", "\r", "FG", "\r", "\r", "\r"});
  // Waits: clue 1-2, line 1 3-5, line 2 6-8, line 1 again from the 9th.
  const Frame& reopened = terminal.frames().at(8);
  EXPECT_EQ(blockAt(9), std::make_pair(10, 50));
  // The reopened field starts empty although the entry still holds "AB" from the first visit; "DE"
  // then replaces it.
  EXPECT_EQ(textAt(reopened, 10, 50, 31), "\xDB" + std::string(30, ' '));  // blanked
  EXPECT_EQ(textAt(reopened, 12, 50, 9), std::string(9, ' '));  // what line 2 had is gone
  EXPECT_EQ(entry.newLine1, "DE");
  // "XY" never reached the entry, because Shift+Tab leaves the step before the text is stored.
  EXPECT_EQ(entry.newLine2, "FG");
  EXPECT_EQ(entry.newClue, "C");
}

TEST_F(EntryForm, ShiftTabFromTheResponseGoesBackToTheClue) {
  run({"C", "\r", "A", "\r", "\r", "\r", "R", kShiftTab, "D", "\r", "\r", "\r", "\r", "\r"});
  // Waits: clue 1-2, lines 3-4, 5, 6, response 7-8, then the clue again.
  EXPECT_EQ(blockAt(9), std::make_pair(7, 35));
  // Going back from the response writes 40 blanks over it, which removes the R.
  EXPECT_EQ(textAt(terminal.frames().at(8), 18, 35, 40), std::string(40, ' '));
  EXPECT_EQ(entry.newClue, "D");
  EXPECT_EQ(entry.newLine1, "A");  // passed again with Enter: what was typed stays
  EXPECT_EQ(console.rowText(10).substr(49, 9), "A        ");  // and is shown again
  EXPECT_EQ(entry.newResponse, "");  // the R was in the field left with Shift+Tab
  EXPECT_EQ(console.rowText(18).substr(34, 12), "I UNDERSTAND");
}

TEST_F(EntryForm, ShiftTabInTheClueEndsItLikeEnter) {
  run({"HI", kShiftTab, "\r", "\r", "\r", "\r"});
  EXPECT_EQ(entry.newClue, "HI");
  EXPECT_EQ(blockAt(4), std::make_pair(10, 50));
}

TEST_F(EntryForm, WhatIsSavedIsWhatTheScreenShows) {
  const struct {
    const char* what;
    Keys keys;
    std::string line1;  // the entry text
    std::string shown;  // row 10 from column 50, when the form ends
  } cases[] = {
      // Line 1 typed, then back past it to the clue, then forward with Enter.
      {"typed, passed again with Enter",
       {"\r", "NEW", "\r", kShiftTab, kShiftTab, "\r", "\r", "\r", "\r", "\r"},
       "NEW",
       "NEW      "},
      {"typed, left again with Shift+Tab after typing, then passed with Enter",
       {"\r", "AB", "\r", kShiftTab, "X", kShiftTab, "\r", "\r", "\r", "\r", "\r"},
       "AB",
       "AB       "},
      {"erased, passed again with Enter: still erased, nothing shown",
       {"\r", kDelete, kShiftTab, "\r", "\r", "\r", "\r"},
       "@",
       "         "},
      {"typed, then typed over on the next visit",
       {"\r", "AB", "\r", kShiftTab, "CD", "\r", "\r", "\r", "\r"},
       "CD",
       "CD       "},
      {"typed, then erased on the next visit",
       {"\r", "AB", "\r", kShiftTab, kDelete, "\r", "\r", "\r"},
       "@",
       "         "},
      {"nothing typed on any visit: the old value",
       {"\r", "\r", kShiftTab, "\r", "\r", "\r", "\r"},
       "",
       "  STAND  "},
  };
  for (const auto& c : cases) {
    // Each case gets its own terminal, screen and entry, because a text left in a shared entry
    // would count as an earlier visit.
    ScriptedTerminal keys;
    Console screen(keys);
    testing::startEditorScreen(screen);
    showPuzzleScreen(screen, record, 20);
    keys.pressEach(c.keys);
    PuzzleEntry typed;
    runEntryForm(screen, record, typed);
    EXPECT_EQ(keys.keysLeft(), 0u) << c.what;
    EXPECT_EQ(typed.newLine1, c.line1) << c.what;
    EXPECT_EQ(screen.rowText(10).substr(49, 9), c.shown) << c.what;
  }
}

TEST_F(EntryForm, ALineTypedFullMovesOnAtOnce) {
  run({"\r", "ABCDEFGHI", "\r", "\r", "\r"});
  EXPECT_EQ(entry.newLine1, "ABCDEFGHI");
  EXPECT_EQ(entry.newLine2, "");  // the Enter after it ended line 2 with nothing typed
  EXPECT_EQ(console.rowText(12).substr(49, 9), "    I    ");
}

}  // namespace
}  // namespace vrxu

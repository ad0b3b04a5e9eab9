#include "maintenance/apply_entry.h"

#include <gtest/gtest.h>

namespace vrxu {
namespace {

TEST(CentreLine, EachLength) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"A", "    A    "},       {"AB", "   AB    "},       {"ABC", "   ABC   "},
      {"ABCD", "   ABCD  "},    {"ABCDE", "  ABCDE  "},    {"ABCDEF", "  ABCDEF "},
      {"ABCDEFG", " ABCDEFG "}, {"ABCDEFGH", " ABCDEFGH"}, {"ABCDEFGHI", "ABCDEFGHI"},
      {"A B", "   A B   "},     {"I  AM", "  I  AM  "},    {"ABCDEFGHIJ", "ABCDEFGHI"},
  };
  for (const auto& c : cases) EXPECT_EQ(centreLine(c.text), c.line) << c.text;
}

const PuzzleRecord kRecord = {"OLDLINE1234", "  OLD2   ", "OLD3", "OLD CLUE", "OLD RESPONSE", 7};

TEST(ApplyEntry, PuzzleLines) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"", "OLDLINE1234"},            // kept character for character: not cut, not centred
      {"@", ""},                      // the erase marker
      {"HI", "   HI    "},            // centred
      {"ABCDEFGHIJKL", "ABCDEFGHI"},  // cut to 9, then placed
      {"a", "    a    "},             // no upper case here: that comes when written
  };
  for (const auto& c : cases) {
    const PuzzleRecord slot = applyEntry(kRecord, PuzzleEntry{"", c.typed, "", "", ""});
    EXPECT_EQ(slot.line1, c.stored) << c.typed;
    EXPECT_EQ(slot.line2, "  OLD2   ");
  }
  const PuzzleRecord slot = applyEntry(kRecord, PuzzleEntry{"", "", "@", "X", ""});
  EXPECT_EQ(slot.line1, "OLDLINE1234");
  EXPECT_EQ(slot.line2, "");
  EXPECT_EQ(slot.line3, "    X    ");
}

TEST(ApplyEntry, ClueAndResponse) {
  const std::string forty(40, 'C');
  const struct {
    std::string typed;
    std::string stored;  // for a clue, with the old one "OLD CLUE"
  } cases[] = {
      {"", "OLD CLUE"},
      {"@", ""},
      {"NEW  CLUE", "NEW  CLUE"},  // not centred, its blanks where they are
      {forty, forty},
      {forty + "X", forty},  // cut to 40
  };
  for (const auto& c : cases) {
    const PuzzleRecord slot = applyEntry(kRecord, PuzzleEntry{c.typed, "", "", "", c.typed});
    EXPECT_EQ(slot.clue, c.stored) << c.typed;
    const std::string response = c.typed.empty() ? "OLD RESPONSE" : c.stored;
    EXPECT_EQ(slot.response, response) << c.typed;
  }
}

TEST(ApplyEntry, AnEmptyEntryKeepsTheRecordAndItsNumber) {
  EXPECT_EQ(applyEntry(kRecord, PuzzleEntry{}), kRecord);  // the number 7, not a slot index
}

TEST(ApplyEntry, ErasingAllThreeLinesFreesTheSlotAndKeepsTheClue) {
  const PuzzleRecord slot = applyEntry(kRecord, PuzzleEntry{"", "@", "@", "@", ""});
  EXPECT_TRUE(isEmpty(slot));
  EXPECT_EQ(slot.clue, "OLD CLUE");
  EXPECT_EQ(slot.response, "OLD RESPONSE");
}

}  // namespace
}  // namespace vrxu

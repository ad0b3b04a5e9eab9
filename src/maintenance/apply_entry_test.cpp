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

class ApplyEntry : public ::testing::Test {
 protected:
  ApplyEntry() : table(createPuzzleTable(3)) {
    record = {"OLDLINE1234", "  OLD2   ", "OLD3", "OLD CLUE", "OLD RESPONSE", 7, "junk"};
    table.currentSlot = 2;
  }
  const PuzzleSlot& applied(const PuzzleEntry& entry) {
    applyEntry(table, record, entry);
    return table.slot(2);
  }
  PuzzleTable table;
  PuzzleRecord record;
};

TEST_F(ApplyEntry, PuzzleLines) {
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
    PuzzleTable fresh = createPuzzleTable(3);
    fresh.currentSlot = 2;
    applyEntry(fresh, record, PuzzleEntry{"", c.typed, "", "", ""});
    EXPECT_EQ(fresh.slot(2).line1, c.stored) << c.typed;
    EXPECT_EQ(fresh.slot(2).line2, "  OLD2   ");
    EXPECT_EQ(fresh.currentSlot, 3);
  }
  const PuzzleSlot& slot = applied(PuzzleEntry{"", "", "@", "X", ""});
  EXPECT_EQ(slot.line1, "OLDLINE1234");
  EXPECT_EQ(slot.line2, "");
  EXPECT_EQ(slot.line3, "    X    ");
}

TEST_F(ApplyEntry, ClueAndResponse) {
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
    PuzzleTable fresh = createPuzzleTable(3);
    fresh.currentSlot = 1;
    applyEntry(fresh, record, PuzzleEntry{c.typed, "", "", "", c.typed});
    EXPECT_EQ(fresh.slot(1).clue, c.stored) << c.typed;
    const std::string response = c.typed.empty() ? "OLD RESPONSE" : c.stored;
    EXPECT_EQ(fresh.slot(1).response, response) << c.typed;
  }
}

TEST_F(ApplyEntry, AnEmptyEntryKeepsTheRecordAndItsNumber) {
  const PuzzleSlot& slot = applied(PuzzleEntry{});
  EXPECT_EQ(slot.line1, record.line1);
  EXPECT_EQ(slot.line2, record.line2);
  EXPECT_EQ(slot.line3, record.line3);
  EXPECT_EQ(slot.clue, record.clue);
  EXPECT_EQ(slot.response, record.response);
  EXPECT_EQ(slot.number, 7.0f);  // the record's number, not the slot's index
  EXPECT_EQ(table.currentSlot, 3);
}

TEST_F(ApplyEntry, ErasingAllThreeLinesFreesTheSlotAndKeepsTheClue) {
  const PuzzleSlot& slot = applied(PuzzleEntry{"", "@", "@", "@", ""});
  EXPECT_TRUE(isEmpty(PuzzleRecord{slot.line1, slot.line2, slot.line3, "", "", 0, ""}));
  EXPECT_EQ(slot.clue, "OLD CLUE");
  EXPECT_EQ(slot.response, "OLD RESPONSE");
}

}  // namespace
}  // namespace vrxu

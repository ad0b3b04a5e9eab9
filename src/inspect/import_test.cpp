#include "inspect/import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "inspect/list.h"
#include "records/file_lock.h"
#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::GameFolder;
using Lines = std::vector<std::string>;

struct Imported {
  std::string out;
  std::string err;
  int status;
};

struct Asked {
  bool dryRun = false;
  bool add = false;
  std::optional<Separator> separator;
};
Asked dryRun() {
  Asked asked;
  asked.dryRun = true;
  return asked;
}
Asked adding(bool dry = false) {
  Asked asked;
  asked.add = true;
  asked.dryRun = dry;
  return asked;
}

Imported importTable(const std::string& table, Asked asked = {}) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  ImportRequest request;
  request.table = table;
  request.tableName = "t.txt";
  request.dryRun = asked.dryRun;
  request.add = asked.add;
  request.separator = asked.separator;
  const int status = importPuzzles(fs, request, out, err);
  return {out.str(), err.str(), status};
}

std::string listed(bool all, ListForm form = ListForm::kTabs) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  EXPECT_EQ(listPuzzles(fs, all, form, out, err), 0) << err.str();
  return out.str();
}

std::string filled(const char* line, int number, const char* clue = "CLUE") {
  return GameFolder::record(line, "", "", clue, "RESP", std::to_string(number));
}

// What --list writes, --import reads back without changing a byte, in either form:
// not even the lower case or the long texts of a hand-made file, as nothing in the
// table differs. The tests run in the C locale: the table is UTF-8 all the same.
TEST(Import, TheListingComesBackWithoutAChange) {
  std::ifstream in(std::string(VRXU_DEMO) + "/ZAZADE.DAT", std::ios::binary);
  std::ostringstream demo;
  demo << in.rdbuf();
  // Every byte a text of the file can carry (a double quote and a Ctrl-Z it cannot,
  // and a zero byte is dropped when it is read), in lines of every length.
  std::string every;
  for (int b = 1; b < 256; ++b) {
    if (b != '"' && b != 26) every += static_cast<char>(b);
  }
  std::string bytes;
  for (std::size_t at = 0, slot = 1; at < every.size(); at += 30, ++slot) {
    const std::string part = every.substr(at, 30);
    bytes += GameFolder::record(part.substr(0, 12), "ab", "", part, "x" + part.substr(0, 3),
                                std::to_string(slot)) +
             "\r\n";
  }
  for (const ListForm form : {ListForm::kTabs, ListForm::kCsv}) {
    for (const std::string& file : {demo.str(), bytes}) {
      GameFolder folder;
      folder.writeGameState(20);
      folder.write("ZAZADE.DAT", file);
      const Imported imported = importTable(listed(true, form));
      EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
      EXPECT_EQ(imported.out, "vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n");
      EXPECT_EQ(folder.read("ZAZADE.DAT"), file);
      EXPECT_FALSE(folder.exists("ZAZADE.BAK"));
      // The filled slots alone, too, and as new puzzles: every one is there already.
      EXPECT_EQ(importTable(listed(false, form)).status, 0);
      const Imported added = importTable(listed(false, form), adding());
      EXPECT_EQ(added.status, 0) << added.out;
      EXPECT_NE(added.out.find("vrxu: the table changes nothing ("), std::string::npos)
          << added.out;
      EXPECT_EQ(folder.read("ZAZADE.DAT"), file);
    }
  }
}

TEST(Import, RowsAddChangeAndFree) {
  GameFolder folder;
  folder.writeGameState(6);
  folder.writePuzzles({filled("  STAND  ", 1), GameFolder::blankRecord(2), filled("OLD", 3),
                       GameFolder::record("", "", "", "a free slot's clue", "", "4"),
                       filled("GONE", 5)});
  const std::string before = folder.read("ZAZADE.DAT");
  const std::string table =
      "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\r\n"
      "# my puzzles, from the spreadsheet\r\n"
      "\r\n"
      "3\t new \t\t\tA NEW CLUE\tresp\r\n"
      "\tmind\tover\tmatter\tthe first free slot\tno\r\n"
      "5\t\t\t\tCLUE\tRESP\r\n"
      "\tx\t\t\t\t\n"
      "\ty\t\t\t\t\n";
  const Imported dry = importTable(table, dryRun());
  EXPECT_EQ(dry.status, 0) << dry.out;
  EXPECT_EQ(dry.out,
            "t.txt:4: slot 3: changed\n"
            "t.txt:5: slot 2: added\n"
            "t.txt:6: slot 5: freed\n"
            "t.txt:7: slot 4: added\n"
            "t.txt:8: slot 6: added\n"
            "vrxu: 3 puzzles to add (slots 2, 4, 6), 1 to change (3), 1 to free (5); nothing "
            "written (--dry-run)\n");
  EXPECT_EQ(folder.read("ZAZADE.DAT"), before);
  const Imported imported = importTable(table);
  EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
  EXPECT_EQ(imported.out,
            "vrxu: 3 puzzles added (slots 2, 4, 6), 1 changed (3), 1 freed (5); ZAZADE.BAK holds "
            "the file as it was\n");
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{filled("  STAND  ", 1),
                   GameFolder::record("   MIND  ", "   OVER  ", "  MATTER ", "THE FIRST FREE SLOT",
                                      "NO", "2"),
                   GameFolder::record("   NEW   ", "", "", "A NEW CLUE", "RESP", "3"),
                   GameFolder::record("    X    ", "", "", "", "", "4"), GameFolder::blankRecord(5),
                   GameFolder::record("    Y    ", "", "", "", "", "6")}));
  EXPECT_EQ(folder.read("ZAZADE.BAK"), before);
}

// A row whose texts are already as typing makes them is stored as it stands, and
// compared with what its slot holds by value: a record that is not written as the
// writer writes it (a blank before a comma, a leading zero, a trailing text) holds the
// same puzzle as one that is.
TEST(Import, ARowAsTypedIsComparedWithTheSlotsPuzzleNotItsBytes) {
  const std::string file = GameFolder::record("   CAT   ", "", "", "A CLUE", "RESP", "1") +
                           "\r\n\"   CAT   \" ,\"\",\"\",\"A CLUE\",\"RESP\",02,\"X\"\r\n";
  const struct {
    const char* response;
    const char* out;
    const char* slot1;
    const char* slot2;
  } cases[] = {
      {"RESP", "vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n", nullptr, nullptr},
      // Typed, it is what the slots hold.
      {"resp", "vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n", nullptr, nullptr},
      {"NEW", "vrxu: 2 puzzles changed (slots 1, 2); ZAZADE.BAK holds the file as it was\n",
       "\"   CAT   \",\"\",\"\",\"A CLUE\",\"NEW\",1,\"\"",
       "\"   CAT   \",\"\",\"\",\"A CLUE\",\"NEW\",2,\"\""},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    folder.writeGameState(2);
    folder.write("ZAZADE.DAT", file);
    std::string table;
    for (const char* slot : {"1", "2"}) {
      table += std::string(slot) + "\t   CAT   \t\t\tA CLUE\t" + c.response + "\n";
    }
    const Imported imported = importTable(table);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, c.out);
    if (c.slot1 == nullptr) {
      EXPECT_EQ(folder.read("ZAZADE.DAT"), file);
    } else {
      EXPECT_EQ(folder.puzzleLines(), (Lines{c.slot1, c.slot2}));
    }
  }
}

// Texts in upper case are typed as any others: trimmed, and a line centred. Each row
// has one text that typing changes.
TEST(Import, TextsInUpperCaseAreTypedToo) {
  GameFolder folder;
  folder.writeGameState(4);
  folder.writePuzzles({GameFolder::blankRecord(1), GameFolder::blankRecord(2),
                       GameFolder::blankRecord(3), GameFolder::blankRecord(4)});
  const Imported imported = importTable(
      "1\tCAT      \t\t\tCLUE\tRESP\n"
      "2\t    A    \t  DOG\t\tCLUE\tRESP\n"
      "3\t    A    \t\t\t CLUE\tRESP\n"
      "4\t    A    \t\t\tCLUE\tRESP \n");
  EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{GameFolder::record("   CAT   ", "", "", "CLUE", "RESP", "1"),
                   GameFolder::record("    A    ", "   DOG   ", "", "CLUE", "RESP", "2"),
                   GameFolder::record("    A    ", "", "", "CLUE", "RESP", "3"),
                   GameFolder::record("    A    ", "", "", "CLUE", "RESP", "4")}));
}

// A row is split sixteen bytes at a time: its tabs, and a byte that is no plain ASCII,
// are found wherever they fall.
TEST(Import, FieldsAreFoundWhereverTheirTabsFall) {
  GameFolder folder;
  folder.writeGameState(1);
  folder.writePuzzles({GameFolder::blankRecord(1)});
  for (std::size_t lead = 0; lead < 34; ++lead) {
    const std::string clue = "clue " + std::to_string(lead);
    // U+00E9 stands for the byte 130.
    const Imported imported =
        importTable(std::string(lead, ' ') + "1\ta\tbc\t\t" + clue + "\t\xc3\xa9!\n");
    EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
    EXPECT_EQ(folder.puzzleLines(),
              Lines{GameFolder::record("    A    ", "   BC    ", "", "CLUE " + std::to_string(lead),
                                       "\x82!", "1")})
        << lead;
  }
}

// Slots that no row names are carried over as a run carries them: in upper case, cut
// to the limits; those a row names and leaves as they are stay whole.
TEST(Import, SlotsNoRowNamesAreCarriedOverAsARunCarriesThem) {
  GameFolder folder;
  folder.writeGameState(3);
  folder.writePuzzles({GameFolder::record("abcdefghijkl", "", "", "clue", "", "1"),
                       GameFolder::record("abcdefghijkl", "", "", "clue", "", "2"),
                       GameFolder::blankRecord(3)});
  const Imported imported = importTable("2\tabcdefghijkl\t\t\tclue\t\n3\tnew\t\t\t\t\n");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{GameFolder::record("ABCDEFGHI", "", "", "CLUE", "", "1"),
                   GameFolder::record("ABCDEFGHIJKL", "", "", "CLUE", "", "2"),
                   GameFolder::record("   NEW   ", "", "", "", "", "3")}));
}

// Nothing is cut and nothing is guessed: every finding is told, and nothing changes.
TEST(Import, ATableWithFindingsChangesNothing) {
  const struct {
    const char* what;
    std::string table;
    Lines findings;
  } cases[] = {
      {"too few fields, too many",
       "1\tA\t\t\t\n2\tB\t\t\t\t\t\n",
       {"t.txt:1: error: 5 fields, not 6 (number, line 1, line 2, line 3, clue, response, "
        "separated by tabs)",
        "t.txt:2: error: 7 fields, not 6 (number, line 1, line 2, line 3, clue, response, "
        "separated by tabs)"}},
      {"numbers that name no slot",
       "0\tA\t\t\t\t\n4\tA\t\t\t\t\n1.5\tA\t\t\t\t\nx\tA\t\t\t\t\n",
       {"t.txt:1: error: the number \"0\" is not a whole number from 1 to 3, the slot count",
        "t.txt:2: error: the number \"4\" is past the slot count, 3: raise the slot count with "
        "vrxu --slots 4",
        "t.txt:3: error: the number \"1.5\" is not a whole number from 1 to 3, the slot count",
        "t.txt:4: error: the number \"x\" is not a whole number from 1 to 3, the slot count"}},
      {"a slot named twice",
       "2\tA\t\t\t\t\n2\tB\t\t\t\t\n",
       {"t.txt:2: error: slot 2 is named twice (line 1 names it too)"}},
      {"lines that cannot be typed",
       "2\tabcdefghij\ta@b\ta\"b\t\t\n",
       {"t.txt:1: error: line 1 is 10 characters, more than 9",
        "t.txt:1: error: line 2 holds \"@\", which a puzzle line cannot take",
        "t.txt:1: error: line 3 holds \"\"\", which a puzzle line cannot take"}},
      {"texts that cannot be typed",
       "2\tA\t\t\t" + std::string(41, 'c') + "\tsay \"hi\"\xe2\x99\xaa\n",
       {"t.txt:1: error: the clue is 41 characters, more than 40",
        "t.txt:1: error: the response holds \"\"\", which a clue or a response cannot take",
        "t.txt:1: error: the response holds \"\xe2\x99\xaa\", which a clue or a response cannot "
        "take"}},
      // In upper case, one fault a table: the rest of each row is as typing makes it.
      {"a line in upper case that is too long",
       "2\tABCDEFGHIJ\t\t\t\t\n",
       {"t.txt:1: error: line 1 is 10 characters, more than 9"}},
      {"a line in upper case that cannot hold a character",
       "2\t   A@B   \t\t\t\t\n",
       {"t.txt:1: error: line 1 holds \"@\", which a puzzle line cannot take"}},
      {"a clue in upper case that is too long",
       "2\t    A    \t\t\t" + std::string(41, 'C') + "\t\n",
       {"t.txt:1: error: the clue is 41 characters, more than 40"}},
      {"a response in upper case that cannot hold a character",
       "2\t    A    \t\t\t\tSAY \"HI\"\n",
       {"t.txt:1: error: the response holds \"\"\", which a clue or a response cannot take"}},
      {"characters code page 437 lacks",
       "2\t\xe2\x82\xac\t\t\t\xc3\t\n",
       {"t.txt:1: error: line 1 holds \"\xe2\x82\xac\" (U+20AC), which code page 437 has no glyph "
        "for",
        "t.txt:1: error: the clue holds bytes that are not UTF-8 (a table is read as UTF-8)"}},
      {"more rows without a number than free slots",
       "\tA\t\t\t\t\n\tB\t\t\t\t\n\tC\t\t\t\t\n",
       {"t.txt:3: error: 3 rows without a number, but only 2 free slots to take them: raise the "
        "slot count with vrxu --slots 4"}},
      {"a row without a number that adds nothing",
       "\t\t\t\ta clue\t\n",
       {"t.txt:1: error: a row without a number adds a puzzle, but its three lines are empty"}},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    folder.writeGameState(3);
    folder.writePuzzles({filled("A", 1), GameFolder::blankRecord(2), GameFolder::blankRecord(3)});
    const std::string before = folder.read("ZAZADE.DAT");
    const Imported imported = importTable(c.table);
    Lines findings;
    std::istringstream lines(imported.out);
    for (std::string line; std::getline(lines, line);) findings.push_back(line);
    Lines expected = c.findings;
    expected.push_back(std::to_string(expected.size()) +
                       (expected.size() == 1 ? " error" : " errors"));
    EXPECT_EQ(findings, expected) << c.what;
    EXPECT_EQ(imported.status, 1) << c.what;
    EXPECT_EQ(folder.read("ZAZADE.DAT"), before) << c.what;
    EXPECT_EQ(folder.fileCount(), 2) << c.what;
  }
}

// Tables as spreadsheets export them: commas or semicolons, quoted fields, a
// byte-order mark, a header of any wording, CR LF.
TEST(Import, SpreadsheetTables) {
  const struct {
    const char* what;
    std::string table;
    std::optional<Separator> separator;
  } cases[] = {
      {"CSV with a byte-order mark, quoted commas and CR LF",
       "\xEF\xBB\xBFSlot,Line 1,Line 2,Line 3,Clue,Response\r\n"
       "2,cat,,,\"purrs, mostly\",\"a \"\"pet\"\"\"\r\n"
       ",dog,,,barks,\"a pet,\r\nloyal\"\r\n",
       std::nullopt},
      {"semicolons",
       "Nummer;Zeile 1;Zeile 2;Zeile 3;Hinweis;Antwort\n2;cat;;;purrs, mostly;a pet\n",
       std::nullopt},
      {"tabs named though the header has commas", "1,2\n2\tcat\t\t\tpurrs, mostly\ta pet\n",
       Separator::kTab},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    folder.writeGameState(3);
    folder.writePuzzles({filled("A", 1), GameFolder::blankRecord(2), GameFolder::blankRecord(3)});
    Asked asked;
    asked.separator = c.separator;
    const Imported imported = importTable(c.table, asked);
    const bool lineEnd = c.table.find("loyal") != std::string::npos;
    if (lineEnd) {  // a line end inside a text is refused, and named with its lines
      EXPECT_EQ(imported.out,
                "t.txt:2: error: the response holds \"\"\", which a clue or a response cannot "
                "take\nt.txt:3: error: the response holds a line end (its field in quotes runs "
                "from line 3 to line 4): a closing quote is probably missing\n2 errors\n")
          << c.what;
      continue;
    }
    EXPECT_EQ(imported.status, 0) << c.what << imported.out << imported.err;
    EXPECT_EQ(folder.puzzleLines()[1],
              GameFolder::record("   CAT   ", "", "", "PURRS, MOSTLY", "A PET", "2"))
        << c.what;
  }
}

TEST(Import, ATableSeparatedOtherwiseIsToldOnce) {
  GameFolder folder;
  folder.writeGameState(3);
  folder.writePuzzles({filled("A", 1), GameFolder::blankRecord(2), GameFolder::blankRecord(3)});
  const std::string commas = "2,cat,,,purrs,pet\n3,dog,,,barks,pet\n";
  Asked tabs;
  tabs.separator = Separator::kTab;
  // (Its first line, one field that is no number, is taken for a header.)
  EXPECT_EQ(importTable(commas, tabs).out,
            "t.txt:2: error: the fields are separated by commas, not tabs: give --separator "
            "comma\n1 error\n");
  EXPECT_EQ(importTable("NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n" + commas).out,
            "t.txt:2: error: the fields are separated by commas, not tabs as the table's first "
            "line has them: separate every line alike, or give --separator comma\n1 error\n");
  EXPECT_EQ(importTable("2\tA\n").out,
            "t.txt:1: error: 2 fields, not 6 (number, line 1, line 2, line 3, clue, response, "
            "separated by tabs)\n1 error\n");
  EXPECT_EQ(importTable("2\tA\t\t\t\t\n3,b\n3\tx\n").out,
            "t.txt:2: error: 1 field, not 6: the line holds commas, not tabs\n"
            "t.txt:3: error: 2 fields, not 6 (number, line 1, line 2, line 3, clue, response, "
            "separated by tabs)\n2 errors\n");
}

// Every row is checked whole, and the findings come in line order: a row with the
// wrong number of fields still has its number checked, and a row without a number
// that no free slot takes still has its clue checked.
TEST(Import, OnePassOfFindingsInLineOrder) {
  GameFolder folder;
  folder.writeGameState(3);
  folder.writePuzzles({filled("A", 1), filled("B", 2), GameFolder::blankRecord(3)});
  const std::string clue49(49, 'c');
  const std::string table =
      "\tX\t\t\tfine\t\n"  // 1: takes slot 3
      "\tY\t\t\t" +
      clue49 +
      "\t\n"                        // 2: no slot, and its clue too long
      "\tZ\t\t\tfine\t\n"           // 3: no slot either
      "9\tA\t\n"                    // 4: fields, and the number
      "2\tA\t\t\t\xef\xbb\xbf\t\n"  // 5: an invisible character
      "1\t\"A\"x\t\t\t\t\n";        // 6: quotes broken
  const Imported imported = importTable(table);
  EXPECT_EQ(imported.status, 1);
  EXPECT_EQ(imported.out,
            "t.txt:2: error: the clue is 49 characters, more than 40\n"
            "t.txt:2: error: 3 rows without a number, but only 1 free slot to take them: raise "
            "the slot count with vrxu --slots 5\n"
            "t.txt:4: error: the number \"9\" is past the slot count, 3: raise the slot count "
            "with vrxu --slots 9\n"
            "t.txt:4: error: 3 fields, not 6 (number, line 1, line 2, line 3, clue, response, "
            "separated by tabs)\n"
            "t.txt:5: error: the clue holds U+FEFF (a byte-order mark), which code page 437 has "
            "no glyph for\n"
            "t.txt:6: error: the double quotes of line 1 are broken: bytes follow its closing "
            "quote (a field in quotes ends with its closing quote right before a tab or the "
            "line's end; a quote inside it is written as two: \"\")\n"
            "6 errors\n");
}

// --add: every row a new puzzle in the next free slot, whatever its number; one that
// a slot or an earlier row holds is skipped. The same table again adds nothing.
TEST(Import, AddingAFriendsSetOverwritesNothing) {
  GameFolder folder;
  folder.writeGameState(6);
  folder.writePuzzles({filled("   MINE  ", 1), GameFolder::blankRecord(2), filled("  OWN    ", 3),
                       GameFolder::blankRecord(4), GameFolder::blankRecord(5),
                       GameFolder::blankRecord(6)});
  const std::string friends =
      "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n"
      "1\t  THEIRS \t\t\tCLUE\tRESP\n"
      "3\tmine\t\t\tclue\tresp\n"  // the puzzle of slot 1, as typed
      "4\tother\t\t\tclue\tresp\n"
      "5\tTHEIRS\t\t\tCLUE\tRESP\n";  // line 2's, as typed
  const Imported dry = importTable(friends, adding(true));
  EXPECT_EQ(dry.status, 0) << dry.out;
  EXPECT_EQ(dry.out,
            "t.txt:2: slot 2: added\n"
            "t.txt:3: note: the puzzle is already in slot 1: skipped\n"
            "t.txt:4: slot 4: added\n"
            "t.txt:5: note: the puzzle is already in line 2: skipped\n"
            "vrxu: 2 puzzles to add (slots 2, 4), 2 to skip (already in the file); nothing "
            "written (--dry-run)\n");
  const Imported added = importTable(friends, adding());
  EXPECT_EQ(added.status, 0) << added.out;
  EXPECT_EQ(added.out,
            "t.txt:3: note: the puzzle is already in slot 1: skipped\n"
            "t.txt:5: note: the puzzle is already in line 2: skipped\n"
            "vrxu: 2 puzzles added (slots 2, 4), 2 skipped (already in the file); ZAZADE.BAK "
            "holds the file as it was\n");
  EXPECT_EQ(folder.puzzleLines()[1], filled("  THEIRS ", 2));
  EXPECT_EQ(folder.puzzleLines()[3], filled("  OTHER  ", 4));
  const std::string after = folder.read("ZAZADE.DAT");
  const Imported again = importTable(friends, adding());
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("vrxu: the table changes nothing (4 rows skipped: already in the "
                           "file): ZAZADE.DAT stays as it is\n"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(folder.read("ZAZADE.DAT"), after);
  // Without --add, two rows that give one slot the same puzzle are one row.
  EXPECT_EQ(importTable("2\tnew\t\t\tc\tr\n2\tNEW\t\t\tC\tR\n").status, 0);
  EXPECT_EQ(folder.puzzleLines()[1], GameFolder::record("   NEW   ", "", "", "C", "R", "2"));
  EXPECT_EQ(importTable("2\tnew\t\t\tc\tr\n2\tOTHER\t\t\tC\tR\n").status, 1);
}

// The summary counts what the rewrite does besides the rows, a long list cut short.
TEST(Import, TheSummaryTellsEveryChange) {
  GameFolder folder;
  folder.writeGameState(30);
  std::vector<std::string> lines;
  for (int slot = 1; slot <= 20; ++slot) {
    lines.push_back(slot % 2 == 0
                        ? GameFolder::record("low", "", "", "case", "", std::to_string(slot))
                        : GameFolder::blankRecord(slot));
  }
  folder.writePuzzles(lines);
  const Imported imported = importTable("1\tNEW\t\t\t\t\n");
  EXPECT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(imported.out,
            "vrxu: 1 puzzle added (slot 1); 10 other records rewritten as the editor writes "
            "them (slots 2, 4, 6, 8, 10, 12 and 4 more); 10 blank records added for slots the "
            "file lacked (21 to 30); ZAZADE.BAK holds the file as it was\n");
}

// A dry run only reads: beside a running editor it gives its forecast, and says that
// the editor may change the file first.
TEST(Import, ADryRunBesideARunningEditor) {
  GameFolder folder;
  folder.writeGameState(2);
  folder.writePuzzles({GameFolder::blankRecord(1), GameFolder::blankRecord(2)});
  SystemFileSystem fs;
  const FileLock editor(fs, "ZAZADE.DAT");
  const Imported dry = importTable("1\tA\t\t\t\t\n", dryRun());
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out,
            "t.txt:1: slot 1: added\n"
            "vrxu: 1 puzzle to add (slot 1); nothing written (--dry-run)\n"
            "vrxu: another editor is working in this game folder: it may change ZAZADE.DAT "
            "first\n");
  EXPECT_EQ(importTable("1\tA\t\t\t\t\n").status, 1);
}

TEST(Import, ARunningEditorOrAFileThatCannotBeReadRefusesAtOnce) {
  GameFolder folder;
  folder.writeGameState(2);
  folder.writePuzzles({GameFolder::blankRecord(1), GameFolder::blankRecord(2)});
  const std::string before = folder.read("ZAZADE.DAT");
  {
    SystemFileSystem fs;
    const FileLock editor(fs, "ZAZADE.DAT");
    const Imported imported = importTable("1\tA\t\t\t\t\n");
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err, "vrxu: another editor is working in this game folder\n");
    EXPECT_EQ(folder.read("ZAZADE.DAT"), before);
  }
  folder.write("ZAZADE.DAT", GameFolder::blankRecord(1) + "\r\n\"A\",");
  Imported imported = importTable("1\tA\t\t\t\t\n");
  EXPECT_EQ(imported.status, 1);
  EXPECT_EQ(imported.err, "vrxu: ZAZADE.DAT:2: Input past end of file\n");
  // Records read shifted: their lines named, and nothing written over them.
  const std::string shifted =
      GameFolder::blankRecord(1) + "\r\n\r\n" + GameFolder::blankRecord(2) + "\r\n";
  folder.write("ZAZADE.DAT", shifted);
  folder.write("ZAZADE.BAK", GameFolder::blankRecord(1) + "\r\n");  // an undo to offer
  imported = importTable("1\tA\t\t\t\t\n");
  EXPECT_EQ(imported.status, 1);
  EXPECT_EQ(imported.out,
            "ZAZADE.DAT:2: error: the line is blank, and its line end ends a field: it is read as "
            "line 1 of slot 2, and the records from here on shifted; remove the blank line (or "
            "restore ZAZADE.BAK): until then no run or import writes the file\n");
  EXPECT_EQ(folder.read("ZAZADE.DAT"), shifted);
  EXPECT_EQ(folder.fileCount(), 3);
  ::unlink("ZAZADE.BAK");
  ::unlink("ZAZADE.DAT");
  imported = importTable("1\tA\t\t\t\t\n");
  EXPECT_EQ(imported.status, 2);
  EXPECT_EQ(imported.err, "vrxu: ZAZADE.DAT: File not found\n");
}

}  // namespace
}  // namespace vrxu

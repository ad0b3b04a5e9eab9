#include "inspect/import.h"

#include <gtest/gtest.h>

#include <fstream>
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

Imported importTable(const std::string& table, bool dryRun = false,
                     Charset charset = Charset::kUtf8) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  ImportRequest request;
  request.table = table;
  request.tableName = "t.txt";
  request.dryRun = dryRun;
  request.charset = charset;
  const int status = importPuzzles(fs, request, out, err);
  return {out.str(), err.str(), status};
}

std::string listed(bool all, Charset charset = Charset::kUtf8) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  EXPECT_EQ(listPuzzles(fs, all, charset, out, err), 0) << err.str();
  return out.str();
}

std::string filled(const char* line, int number, const char* clue = "CLUE") {
  return GameFolder::record(line, "", "", clue, "RESP", std::to_string(number));
}

// What --list writes, --import reads back without changing a byte: not even the lower
// case or the long texts of a hand-made file, as nothing in the table differs. So also
// in a locale without the glyphs (the tests run in the C locale), where the table shows
// each byte outside plain ASCII as a stand-in: such a field is what the slot holds,
// when a player changes another row or none.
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
  // A row as typed in a table without the glyph (CAFE), where the slot holds CAF\x90.
  bytes += GameFolder::record("    X    ", "", "", "CAF\x90", "CAF\x90", "10") + "\r\n";
  for (const Charset charset : {Charset::kUtf8, Charset::kLocale}) {
    for (const std::string& file : {demo.str(), bytes}) {
      GameFolder folder;
      folder.writeGameState(20);
      folder.write("ZAZADE.DAT", file);
      const Imported imported = importTable(listed(true, charset), false, charset);
      EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
      EXPECT_EQ(imported.out, "vrxu: the table changes nothing: ZAZADE.DAT stays as it is\n");
      EXPECT_EQ(folder.read("ZAZADE.DAT"), file);
      EXPECT_FALSE(folder.exists("ZAZADE.BAK"));
      // The filled slots alone, too.
      EXPECT_EQ(importTable(listed(false, charset), false, charset).status, 0);
      EXPECT_EQ(folder.read("ZAZADE.DAT"), file);
    }
  }
  // A row added to the listing: the file comes out as from the UTF-8 table, where no
  // byte is a stand-in.
  std::string written[2];
  for (const Charset charset : {Charset::kUtf8, Charset::kLocale}) {
    GameFolder folder;
    folder.writeGameState(20);
    folder.write("ZAZADE.DAT", bytes);
    const Imported added =
        importTable(listed(false, charset) + "\tNEW\t\t\tA CLUE\tNEW\n", false, charset);
    EXPECT_EQ(added.status, 0) << added.out << added.err;
    written[charset == Charset::kLocale] = folder.read("ZAZADE.DAT");
  }
  EXPECT_NE(written[0].find("\"   NEW   \",\"\",\"\",\"A CLUE\",\"NEW\",11,"), std::string::npos);
  EXPECT_EQ(written[1], written[0]);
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
  const Imported dry = importTable(table, true);
  EXPECT_EQ(dry.status, 0) << dry.out;
  EXPECT_EQ(dry.out,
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
                   GameFolder::record("    X    ", "", "", "", "", "4"),
                   GameFolder::record("", "", "", "CLUE", "RESP", "5"),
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
        "t.txt:2: error: the number \"4\" is not a whole number from 1 to 3, the slot count",
        "t.txt:3: error: the number \"1.5\" is not a whole number from 1 to 3, the slot count",
        "t.txt:4: error: the number \"x\" is not a whole number from 1 to 3, the slot count"}},
      {"a slot named twice",
       "2\tA\t\t\t\t\n2\tB\t\t\t\t\n",
       {"t.txt:2: error: slot 2 is named twice (line 1 names it too)"}},
      {"lines that cannot be typed",
       "2\tabcdefghij\ta@b\t\"\t\t\n",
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
        "t.txt:1: error: the clue holds bytes that are no character of the locale's character "
        "set"}},
      {"more rows without a number than free slots",
       "\tA\t\t\t\t\n\tB\t\t\t\t\n\tC\t\t\t\t\n",
       {"t.txt:3: error: 3 rows without a number, but only 2 free slots to take them"}},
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

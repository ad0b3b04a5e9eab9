/*
 * Feeds small tables, written out as string literals, to the table reader and compares what comes
 * back with expected text. Rows pass through rowsOf, which turns what the reader reports into one
 * string per row, so a case compares line numbers, quoting and broken quotes at once. The
 * separator and header tests look at the shape the reader returns after its last row. The final
 * test goes the other way: it builds tables with appendTableField and expects the reader to give
 * back the same texts.
 */
#include "inspect/table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrxu {
namespace {

using Rows = std::vector<std::string>;

// Each row as "LINE: field|field", a field in quotes as [field], one whose quotes are
// broken with a ! after it; a row over several lines as "FIRST-LAST:".
Rows rowsOf(std::string_view table, std::optional<Separator> given = std::nullopt,
            TableShape* shape = nullptr) {
  Rows rows;
  // The reader hands over rows one at a time through the callback and returns the table's shape at
  // the end, so the rows are gathered here and the shape is passed on afterwards.
  const TableShape found = forEachTableRow(table, given, [&](const TableRow& row) {
    std::string shown = std::to_string(row.line);
    // The two numbers differ where a quoted field holds line ends, so a plain row keeps the short
    // form "2:".
    if (row.lastLine != row.line) shown += "-" + std::to_string(row.lastLine);
    shown += ":";
    for (std::size_t k = 0; k < row.fields.size(); ++k) {
      const TableField& field = row.fields[k];
      shown += k == 0 ? " " : "|";
      // The brackets tell a quoted empty field from a bare one: \"\" is shown as [] and a field
      // with no bytes as nothing at all.
      shown += field.quoted ? "[" + std::string(field.text) + "]" : std::string(field.text);
      if (field.broken()) shown += "!";
    }
    rows.push_back(shown);
  });
  // The shape is optional, as most callers compare the rows alone.
  if (shape != nullptr) *shape = found;
  return rows;
}

// Each case gives a whole table and the rows expected from it. Line numbers count the lines of the
// text, skipped ones included: in the case with comments, four lines go by before the first row,
// so it is shown as "5:".
TEST(TableReader, RowsAsSpreadsheetsAndListingsWriteThem) {
  const struct {
    const char* what;
    std::string table;
    Rows rows;
  } cases[] = {
      {"the listing, tabs and LF",
       "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n1\t  CAT  \t\t\tA, B\tX\n",
       {"2: 1|  CAT  |||A, B|X"}},
      {"CSV with a byte-order mark, quoted commas and CR LF",
       "\xEF\xBB\xBFSlot,Line 1,Line 2,Line 3,Clue,Response\r\n"
       "1,CAT,,,\"A clue, with a comma\",\"SAY \"\"HI\"\"\"\r\n"
       "\"\",\"DOG\",,,x,y\r\n",
       {"2: 1|CAT|||[A clue, with a comma]|[SAY \"HI\"]", "3: []|[DOG]|||x|y"}},
      {"semicolons, and commas inside a field",
       "Nummer;Zeile 1;Zeile 2;Zeile 3;Hinweis;Antwort\n3;A;B;C;eins, zwei;drei\n",
       {"2: 3|A|B|C|eins, zwei|drei"}},
      {"a line end in quotes: one row over two lines, the next row after it",
       "1,\"two\nlines\",,,x,y\n2,A,,,x,y\n",
       {"1-2: 1|[two\nlines]|||x|y", "3: 2|A|||x|y"}},
      {"two fields over several lines each, CR LF among them",
       "1,\"a\r\nb\nc\",\"d\ne\",y\r\n2,A\r\n",
       {"1-4: 1|[a\r\nb\nc]|[d\ne]|y", "5: 2|A"}},
      {"comments, empty rows and rows of separators are no rows",
       "# mine\n\n,,,,,\n\"\",\"\"\n1,A,,,x,y\n#,not,a,row\n",
       {"5: 1|A|||x|y"}},
      {"a first row that begins with a number is no header",
       "7\tA\t\t\tx\ty\n8\tB\t\t\tx\ty\n",
       {"1: 7|A|||x|y", "2: 8|B|||x|y"}},
      {"a first row without a number is a row", "\tA\t\t\tx\ty\n", {"1: |A|||x|y"}},
      {"the column names again later are no row either",
       "1\tA\t\t\tx\ty\nnumber\tline 1\tline 2\tline 3\tclue\tresponse\n2\tB\t\t\tx\ty\n",
       {"1: 1|A|||x|y", "3: 2|B|||x|y"}},
      {"a quote inside a field is text; bytes after the closing one break the quotes",
       "1,a\"b,\"c\"d,e\n",
       {"1: 1|a\"b|[cd]!|e"}},
      {"no closing quote: the field ends with its line",
       "1,\"open,x\n2,A\n",
       {"1: 1|[open,x]!", "2: 2|A"}},
      {"a doubled quote at the end of a quoted field", "1,\"a\"\"\"\n", {"1: 1|[a\"]"}},
      {"the last row without a line end", "1,A,,,x,y", {"1: 1|A|||x|y"}},
  };
  // The description is printed with a mismatch, and the remaining cases still run.
  for (const auto& c : cases) EXPECT_EQ(rowsOf(c.table), c.rows) << c.what;
}

// The separator is guessed from the first line that counts, and a named one overrides the guess.
// In "a;b;c,d" two semicolons outnumber one comma; in "a,b;c" they are equal and the comma is
// taken.
TEST(TableReader, TheSeparatorIsTheFirstLinesUnlessNamed) {
  const struct {
    const char* table;
    std::optional<Separator> given;
    Separator separator;
  } cases[] = {
      {"a\tb,c,d\n", std::nullopt, Separator::kTab},  // a tab wins
      {"a;b;c,d\n", std::nullopt, Separator::kSemicolon},
      {"a,b;c\n", std::nullopt, Separator::kComma},        // as common: commas
      {"\"a;b;c\",d\n", std::nullopt, Separator::kComma},  // not inside quotes
      {"# a, comment; here\n1;2\n", std::nullopt, Separator::kSemicolon},
      {"\xEF\xBB\xBF"
       "a;b\n",
       std::nullopt, Separator::kSemicolon},
      {"one field\n", std::nullopt, Separator::kTab},
      {"a,b,c\n", Separator::kSemicolon, Separator::kSemicolon},
  };
  for (const auto& c : cases) EXPECT_EQ(separatorOf(c.table, c.given), c.separator) << c.table;
  TableShape shape;
  // Naming the separator matters for this text: with one semicolon and one comma the guess would
  // be the comma, and the row would split as "1;A|B".
  EXPECT_EQ(rowsOf("1;A,B\n", Separator::kSemicolon, &shape), Rows{"1: 1|A,B"});
  EXPECT_EQ(shape.separator, Separator::kSemicolon);
  // The header line is 0 when the table has no header, which cannot be mistaken for a line, as
  // lines count from 1.
  EXPECT_EQ(shape.headerLine, 0);
  rowsOf("#\nSLOT,X\n1,A\n", std::nullopt, &shape);
  EXPECT_EQ(shape.headerLine, 2);
}

// What --list writes is read back field for field, by the same rules.
TEST(TableReader, FieldsWrittenByItsRulesReadBackAsThemselves) {
  // These texts hold each of the three separators, a quote, a line end and outer blanks, so for
  // every separator at least one field would split or change if it were written bare.
  const std::vector<std::string> texts = {"",   "plain",      "a, b",         "a; b",    "a\tb",
                                          "\"", "say \"hi\"", "two\r\nlines", " blanks "};
  for (const Separator separator : {Separator::kTab, Separator::kComma, Separator::kSemicolon}) {
    for (const bool quote : {false, true}) {
      std::string table = "NUMBER\tLINE 1\n";
      // The header has to use the separator under test. Were it not recognised as a header, it
      // would come back as a row and add a tenth text to the nine expected.
      if (separator != Separator::kTab)
        table = std::string("NUMBER") + separatorChar(separator) + "X\n";
      for (const std::string& text : texts) {
        // The leading 1 keeps the row with the empty text from being skipped as an empty row.
        table += "1";
        table += separatorChar(separator);
        appendTableField(table, text, separator, quote);
        table += "\n";
      }
      std::vector<std::string> read;
      // The separator is named, so a wrong guess cannot be the cause of a failure here.
      forEachTableRow(table, separator, [&](const TableRow& row) {
        // A failed ASSERT leaves only the callback, not the test: that row's text is missing from
        // the list, and the comparison after the walk fails too.
        ASSERT_EQ(row.fields.size(), 2u) << table;
        EXPECT_FALSE(row.fields[1].broken()) << table;
        read.emplace_back(row.fields[1].text);
      });
      EXPECT_EQ(read, texts) << separatorNames(separator) << quote;
    }
  }
}

}  // namespace
}  // namespace vrxu

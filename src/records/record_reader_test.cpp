#include "records/record_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "test_support/fatal.h"

namespace vrxu {
namespace {

// Runs `script` over `bytes`: T reads a text, N a number, E asks atEnd. Texts come
// back as themselves, numbers as their number text, atEnd as "end" or "more", and a
// failure as "!" and its message, after which the script stops.
std::vector<std::string> readScript(const std::string& bytes, const std::string& script) {
  RecordReader file(bytes, "DATA.DAT");
  std::vector<std::string> results;
  try {
    for (char op : script) {
      if (op == 'T') results.push_back(file.readText());
      if (op == 'N') results.push_back(numberText(file.readNumber()));
      if (op == 'E') results.push_back(file.atEnd() ? "end" : "more");
    }
  } catch (const FatalError& e) {
    results.push_back("!" + e.message());
  }
  return results;
}

using Results = std::vector<std::string>;

TEST(RecordReader, Fields) {
  const std::string blank3("\"\",\"\",\"\",\"\",\"\",3,\"\"\r\n");
  const struct {
    const char* what;
    std::string bytes;
    const char* script;
    Results expected;
  } cases[] = {
      {"blank record", blank3, "TTTTTNTE", {"", "", "", "", "", "3", "", "end"}},
      {"number", "3", "N", {"3"}},
      {"seven digits, eight digits",
       "0001234,1234567\r\n12345678,7654321\r",
       "NNNNE",
       {"1234", "1234567", "1.234568E+07", "7654321", "end"}},
      {"number between blanks", " 3 ,4", "NN", {"3", "4"}},
      {"3.0 +3 3E0 30E-1", "3.0,+3,3E0,30E-1", "NNNN", {"3", "3", "3", "3"}},
      {"trailing letters", "3abc,4", "NN", {"3", "4"}},
      {"a word as a number", "abc,4", "NN", {"0", "4"}},
      {"empty field", ",,7", "NNN", {"0", "0", "7"}},
      {"quoted number", "\"3\",4", "NN", {"0", "4"}},
      {"two numbers by a blank", "1 2", "NNE", {"1", "2", "end"}},
      {"one text by a blank", "1 2", "TE", {"1 2", "end"}},
      {"quoted text keeps commas and blanks", "\"  a, b  \",x", "TT", {"  a, b  ", "x"}},
      {"unquoted text trimmed, cut at comma", "\t  a b  , c", "TT", {"a b", "c"}},
      {"unquoted text keeps trailing tab", "a\t ,b", "T", {"a\t"}},
      {"quoted text inside a CR LF", "\"a\r\nb\"", "TE", {"a\r\nb", "end"}},
      {"after a quote, blanks then comma", "\"a\"   ,\"b\"", "TT", {"a", "b"}},
      {"after a quote, another byte starts a field", "\"a\"x,y", "TTT", {"a", "x", "y"}},
      {"tab then quote", "\t\"ab\"  ,c", "TT", {"ab", "c"}},
      {"tab then quote holding a comma", "\t\"a,b\",c", "TTT", {"a", "b\"", "c"}},
      {"zero bytes dropped",
       std::string("a\0b,\"c\0d\",1\0"
                   "2",
                   13),
       "TTN",
       {"ab", "cd", "12"}},
      {"extra CR LF at the end",
       "\"a\",1\r\n\r\n",
       "TNETN",
       {"a", "1", "more", "", "!Input past end of file"}},
      {"cut by the end of data", "\"a\",\"b", "TTN", {"a", "b", "!Input past end of file"}},
      {"cut inside a number", "\"a\",1", "TNE", {"a", "1", "end"}},
      {"Ctrl-Z ends the data", "\"a\"\r\n\x1a\"b\"\r\n", "TE", {"a", "end"}},
      {"Ctrl-Z inside a quote",
       "\"a\x1a"
       "b\"",
       "TE",
       {"a", "end"}},
      {"last line without CR LF", "\"a\",2", "TNE", {"a", "2", "end"}},
      {"line feeds only", "a\nb,1\n2\n", "TNE", {"ab", "12", "end"}},
      {"LF then CR does not end a field", "a\n\rb,c", "TT", {"ab", "c"}},
      {"lone CR ends a field", "a\rb", "TT", {"a", "b"}},
      {"blank-ended number then CR LF", "5  \r\n6", "NNE", {"5", "6", "end"}},
      {"fields over several lines", "1\r\n2\r\n\"x\"\r\n", "NNTE", {"1", "2", "x", "end"}},
      {"nothing at all", "", "ET", {"end", "!Input past end of file"}},
      {"only blanks", "   ", "EN", {"more", "!Input past end of file"}},
      {"read 0.5 and write it again", "0.5", "N", {".5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readScript(c.bytes, c.script), c.expected) << c.what;
  }
}

// The closing quote found wherever it falls among the bytes searched together, and
// its absence up to the last byte of the data. Commas throughout, so that a place
// taken a byte off, or a byte taken for a quote, would still look like a field's end.
TEST(RecordReader, QuotedTextsOfEveryLength) {
  std::string everyByte;  // every byte a quoted text can hold, each before a comma
  for (int b = 1; b < 256; ++b) {
    if (b == '"' || b == 26) continue;
    everyByte += static_cast<char>(b);
    everyByte += ',';
  }
  std::vector<std::string> texts = {everyByte};
  for (std::size_t length = 0; length <= 25; ++length) texts.emplace_back(length, ',');
  for (const std::string& text : texts) {
    const std::string unclosed = text + "y";
    EXPECT_EQ(readScript("\"" + text + "\",,\"" + text + "\"\r\n\"" + unclosed, "TTTTE"),
              (Results{text, "", text, unclosed, "end"}))
        << text.size();
  }
}

TEST(RecordReader, ACopyRemembersWhereItStands) {
  const std::string bytes = "\"A\",1\r\n\"B\",2\r\n";
  RecordReader reader(bytes, "DATA.DAT");
  EXPECT_EQ(reader.readText(), "A");
  const RecordReader mark = reader;
  EXPECT_EQ(reader.readNumber(), 1.0f);
  EXPECT_EQ(reader.readText(), "B");
  RecordReader again = mark;  // reading the copy leaves the original where it was
  EXPECT_EQ(again.readNumber(), 1.0f);
  EXPECT_EQ(reader.readNumber(), 2.0f);
  EXPECT_TRUE(reader.atEnd());
  RecordReader second = reader.at(mark.position());
  EXPECT_EQ(second.readNumber(), 1.0f);
  EXPECT_EQ(reader.at(bytes.size() + 10).atEnd(), true);  // past the end: at the end
}

TEST(RecordReader, AFailureNamesTheFile) {
  RecordReader reader("1E+39,2", "USED.DAT");
  const auto overflow = testing::fatalErrorOf([&] { reader.readNumber(); });
  ASSERT_TRUE(overflow);
  EXPECT_EQ(overflow->message(), "Overflow");
  EXPECT_EQ(overflow->fileName(), "USED.DAT");
  RecordReader empty("", "VRXHU.DAT");
  const auto pastEnd = testing::fatalErrorOf([&] { empty.readText(); });
  ASSERT_TRUE(pastEnd);
  EXPECT_EQ(pastEnd->message(), "Input past end of file");
  EXPECT_EQ(pastEnd->fileName(), "VRXHU.DAT");
}

}  // namespace
}  // namespace vrxu

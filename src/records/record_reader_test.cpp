#include "records/record_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "records/record_writer.h"
#include "test_support/every_byte.h"
#include "test_support/fatal.h"
#include "test_support/temp_dir.h"
#include "test_support/writes_aside.h"

namespace vrxu {
namespace {

using testing::TempDir;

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

// The bytes a RecordWriter writes, kept in memory.
template <typename Write>
std::string writtenBy(Write write) {
  TempDir dir;
  std::string kept;
  testing::WritesAside aside(&kept);
  RecordWriter out(aside, "OUT.DAT");
  write(out);
  out.close();
  return kept;
}

// What recordLine gives for the record `line` (a text, or a text, a number and a
// text), read after a record it must give, and, when it gives one, what writeRecord
// writes for the values read, which must be the same bytes.
struct RecordLineSeen {
  std::string given;
  std::string written;
};

RecordLineSeen recordLineOf(const std::string& line, bool oneText, TextCase textCase,
                            const std::string& after = "") {
  const std::string before = "\"FIRST\",1,\"\"\r\n";
  const std::string bytes = before + line + after;
  RecordReader in(bytes, "IN.DAT");
  in.startRecord();
  in.readText();
  in.readNumber();
  in.readText();
  // A zero byte anywhere keeps every line from being given.
  const bool zeros = (line + after).find('\0') != std::string::npos;
  EXPECT_EQ(in.recordLine(textCase), zeros ? "" : before);
  in.startRecord();
  const std::string first = in.readText();
  const float number = oneText ? 0 : in.readNumber();
  const std::string last = oneText ? "" : in.readText();
  RecordLineSeen seen{std::string(in.recordLine(textCase)), ""};
  if (seen.given.empty()) return seen;
  seen.written = writtenBy([&](RecordWriter& out) {
    if (oneText) {
      out.writeRecord({first}, textCase);
    } else {
      out.writeRecord({first, number, last}, textCase);
    }
  });
  return seen;
}

TEST(RecordLine, GivenOnlyWhereWritingTheValuesGivesItsBytes) {
  using Case = TextCase;
  const struct {
    const char* what;
    std::string line;
    bool oneText;
    Case textCase;
    bool given;
    std::string after = "";
  } cases[] = {
      {"as written", "\"AB\",12,\"C\"\r\n", false, Case::kUpper, true},
      {"lower case, written upper", "\"Ab\",12,\"C\"\r\n", false, Case::kUpper, false},
      {"lower case, written as given", "\"Ab\",12,\"c\"\r\n", false, Case::kAsGiven, true},
      {"a short line", "\"a\"\r\n", true, Case::kAsGiven, true},
      {"a short line, written upper", "\"a\"\r\n", true, Case::kUpper, false},
      {"zero", "\"A\",0,\"\"\r\n", false, Case::kUpper, true},
      {"a leading zero", "\"A\",07,\"\"\r\n", false, Case::kUpper, false},
      {"seven digits", "\"A\",1234567,\"\"\r\n", false, Case::kUpper, true},
      {"eight digits", "\"A\",12345678,\"\"\r\n", false, Case::kUpper, false},
      {"a sign", "\"A\",-5,\"\"\r\n", false, Case::kUpper, false},
      {"a fraction", "\"A\",1.5,\"\"\r\n", false, Case::kUpper, false},
      {"an exponent", "\"A\",1E3,\"\"\r\n", false, Case::kUpper, false},
      {"a blank before a number", "\"A\", 1,\"\"\r\n", false, Case::kUpper, false},
      {"a blank after a quote", "\"A\" ,1,\"\"\r\n", false, Case::kUpper, false},
      {"an unquoted text", "A,1,\"\"\r\n", false, Case::kUpper, false},
      {"line feed only", "\"A\",1,\"\"\n", false, Case::kUpper, false},
      {"a lone CR", "\"A\",1,\"\"\r", false, Case::kUpper, false},
      {"a line end inside the record", "\"A\"\r\n1,\"\"\r\n", false, Case::kUpper, false},
      {"two line ends", "\"A\",1\r\n\"\"\r\n", false, Case::kUpper, false},
      {"a comma at the end", "\"A\",1,\"\",", false, Case::kUpper, false, "\"B\"\r\n"},
      {"a line end inside, a comma at the end", "\"A\"\r\n1,\"\",", false, Case::kUpper, false,
       "\"B\"\r\n"},
      {"no line end at the end of data", "\"A\",1,\"\"", false, Case::kUpper, false},
      {"Ctrl-Z after the line end", "\"A\",1,\"\"\r\n", false, Case::kUpper, true, "\x1a\"b\""},
      {"a comma and a CR LF inside a text", "\"A,\r\nB\",1,\"C\"\r\n", false, Case::kUpper, true},
      {"bytes that stay as they are", "\"\xe9T\x7f\",1,\"{`@[\"\r\n", false, Case::kUpper, true},
      {"a zero byte elsewhere in the file", "\"A\",1,\"\"\r\n", false, Case::kUpper, false,
       std::string("\"\0\"\r\n", 5)},
  };
  for (const auto& c : cases) {
    const RecordLineSeen seen = recordLineOf(c.line, c.oneText, c.textCase, c.after);
    EXPECT_EQ(seen.given, c.given ? c.line : "") << c.what;
    EXPECT_EQ(seen.written, seen.given) << c.what;
  }
}

// A letter a to z is seen wherever it falls among the bytes looked at together; the
// bytes next to 'a' and 'z', and those with the top bit besides a letter's bits, are
// not letters.
TEST(RecordLine, EveryLowerCaseLetterIsSeenWhereverItFalls) {
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char byte : {'a', 'z', '`', '{', '\xe1', '\xfa'}) {
        std::string text(length, 'B');
        text[at] = byte;
        const std::string line = "\"Q\",5,\"" + text + "\"\r\n";
        const bool lower = byte >= 'a' && byte <= 'z';
        const RecordLineSeen seen = recordLineOf(line, false, TextCase::kUpper);
        EXPECT_EQ(seen.given, lower ? "" : line) << text;
      }
    }
  }
}

TEST(RecordLine, AskedWithoutAStartedRecordIsAProgrammingError) {
  RecordReader reader("\"A\"\r\n", "IN.DAT");
  reader.readText();
  EXPECT_THROW(reader.recordLine(TextCase::kAsGiven), std::logic_error);
  reader = reader.at(0);
  reader.startRecord();
  reader.readText();
  EXPECT_EQ(reader.recordLine(TextCase::kAsGiven), "\"A\"\r\n");
  EXPECT_THROW(reader.at(0).recordLine(TextCase::kAsGiven), std::logic_error);
}

TEST(RecordWriter, BlankRecordIsTwentyOneBytes) {
  const std::string written = writtenBy([](RecordWriter& file) {
    file.writeRecord({std::string(), std::string(), std::string(), std::string(), std::string(),
                      3.0f, std::string()});
  });
  const std::string expected = "\"\",\"\",\"\",\"\",\"\",3,\"\"\r\n";
  ASSERT_EQ(expected.size(), 21u);
  EXPECT_EQ(written, expected);
}

TEST(RecordWriter, TextsInUpperCase) {
  const std::string text = "abc xyz, \"q\" \x1a\xe1@[`{";
  const std::string written = writtenBy([&](RecordWriter& file) {
    file.writeRecord({text, 1.5f}, TextCase::kUpper);
    file.writeRecord({text});
  });
  EXPECT_EQ(written, "\"ABC XYZ, 'Q'  \xe1@[`{\",1.5\r\n\"abc xyz, 'q'  \xe1@[`{\"\r\n");
  EXPECT_EQ(text, "abc xyz, \"q\" \x1a\xe1@[`{");  // the caller's text is untouched
}

// Texts are copied sixteen bytes at a time: each byte that changes is changed
// wherever it falls, in texts of every length around two blocks.
TEST(RecordWriter, EveryByteIsWrittenAsItsOwnWhereverItFalls) {
  const auto writtenAs = [](unsigned char byte, TextCase textCase) {
    if (byte == '"') return '\'';
    if (byte == 26) return ' ';
    if (textCase == TextCase::kUpper && byte >= 'a' && byte <= 'z') {
      return static_cast<char>(byte - 'a' + 'A');
    }
    return static_cast<char>(byte);
  };
  for (const TextCase textCase : {TextCase::kAsGiven, TextCase::kUpper}) {
    testing::forEveryByteAtEveryPlace({'Q'}, [&](const std::string& text, int) {
      std::string expected = text;
      for (char& c : expected) c = writtenAs(static_cast<unsigned char>(c), textCase);
      std::string written;
      RecordWriter memory(written);
      memory.writeRecord({text}, textCase);
      memory.close();
      ASSERT_EQ(written, "\"" + expected + "\"\r\n");
    });
  }
}

TEST(RecordWriter, LinesOfAnyLengthAreWrittenWholeAndInOrder) {
  const std::string longText(300000, 'x');  // longer than the lines kept before a write
  std::string manyLines;                    // lines written as they stand, as long
  while (manyLines.size() < longText.size()) manyLines += "\"LINE\",1\r\n";
  std::string expected;
  const std::string written = writtenBy([&](RecordWriter& file) {
    for (int k = 1; k <= 2000; ++k) {
      const std::string text = k == 1000 ? longText : std::to_string(k);
      file.writeRecord({text, static_cast<float>(k)});
      expected += "\"" + text + "\"," + std::to_string(k) + "\r\n";
      const std::string lines = k == 1500 ? manyLines : k % 7 == 0 ? "\"AS READ\",2\r\n" : "";
      file.writeLines(lines);
      expected += lines;
    }
  });
  EXPECT_EQ(written, expected);
}

// Into pieces: the same bytes as into memory, the lines given as they stand kept as
// the views they are.
TEST(RecordWriter, IntoPiecesTheLinesGivenAreKeptAsTheyStand) {
  const std::string given = "\"AS\",\"READ\",1\r\n\"TWO\",2\r\n";
  const auto write = [&](RecordWriter& file) {
    file.writeRecord({"first", 1.0f}, TextCase::kUpper);
    file.writeLines(given);
    file.writeLines("");
    file.writeRecord({"last", 3.0f});
    file.close();
  };
  std::string bytes;
  RecordWriter memory(bytes);
  write(memory);
  RecordWriter::Pieces pieces;
  RecordWriter intoPieces(pieces);
  write(intoPieces);
  std::string joined;
  for (const std::string_view piece : pieces.views) joined += piece;
  EXPECT_EQ(joined, bytes);
  ASSERT_EQ(pieces.views.size(), 3u);
  EXPECT_EQ(pieces.views[1].data(), given.data());
  EXPECT_EQ(pieces.built.size(), 2u);
}

// A record of texts, a number and an empty text, as writeTextsRecord builds it, is the
// line writeRecord writes for those items, in either case, whatever the texts hold.
TEST(RecordWriter, ATextsRecordIsTheLineOfItsItems) {
  const std::string longest(300000, 'q');  // longer than the lines kept before a write
  const struct {
    std::array<std::string_view, 5> texts;
    float number;
  } cases[] = {
      {{"", "", "", "", ""}, 7.0f},
      {{"  STAND  ", "    I    ", "", "A WAY OF SAYING YES", "I understand"}, 1.0f},
      {{"say \"hi\"",
        "end\x1a"
        "more",
        "\xe1\xff", "tab\there", "line\r\nbreak"},
       -12.5f},
      {{longest, "a", "", "", ""}, 1e-8f},
  };
  for (const TextCase textCase : {TextCase::kAsGiven, TextCase::kUpper}) {
    for (const auto& c : cases) {
      const auto& t = c.texts;
      const std::string expected = writtenBy([&](RecordWriter& file) {
        file.writeRecord({t[0], t[1], t[2], t[3], t[4], c.number, std::string_view()}, textCase);
      });
      EXPECT_EQ(
          writtenBy([&](RecordWriter& file) { file.writeTextsRecord(t, c.number, textCase); }),
          expected);
      std::string built(RecordWriter::roomForTexts(t), '\0');
      built.resize(RecordWriter::buildTextsRecord(built.data(), t, c.number, textCase));
      EXPECT_EQ(built, expected);
    }
  }
  // Texts already as upper case writes them are copied as they stand, to the same line.
  const std::array<std::string_view, 5> upper = {"  STAND  ", "    I    ", "",
                                                 "A WAY OF SAYING YES", "I UNDERSTAND"};
  EXPECT_EQ(
      writtenBy(
          [&](RecordWriter& file) { file.writeTextsRecord(upper, 1.0f, TextCase::kUpperAlready); }),
      writtenBy([&](RecordWriter& file) { file.writeTextsRecord(upper, 1.0f, TextCase::kUpper); }));
}

TEST(RecordWriter, EveryTextReadsBackWithTheSameFields) {
  const std::vector<std::string> texts = {"  lead, and trail  ",
                                          "say \"hi\"",
                                          "end\x1a"
                                          "more",
                                          "",
                                          "tab\there",
                                          "line\r\nbreak"};
  const std::string written = writtenBy([&](RecordWriter& file) {
    file.writeRecord({texts[0], texts[1], -12.5f, texts[2], texts[3]});
    file.writeRecord({texts[4], texts[5], 1e-8f});
  });
  EXPECT_EQ(written,
            "\"  lead, and trail  \",\"say 'hi'\",-12.5,\"end more\",\"\"\r\n"
            "\"tab\there\",\"line\r\nbreak\",1E-08\r\n");
  RecordReader file(written, "T.DAT");
  EXPECT_EQ(file.readText(), texts[0]);
  EXPECT_EQ(file.readText(), "say 'hi'");
  EXPECT_EQ(file.readNumber(), -12.5f);
  EXPECT_EQ(file.readText(), "end more");
  EXPECT_EQ(file.readText(), "");
  EXPECT_FALSE(file.atEnd());
  EXPECT_EQ(file.readText(), texts[4]);
  EXPECT_EQ(file.readText(), texts[5]);
  EXPECT_EQ(file.readNumber(), 1e-8f);
  EXPECT_TRUE(file.atEnd());
}

}  // namespace
}  // namespace vrxu

#include "records/record_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "records/record_reader.h"

namespace vrxu {
namespace {

// The bytes `write` gives a writer, as its sink receives them.
template <typename Write>
std::string writtenBy(Write write) {
  StringSink sink;
  RecordWriter out(sink);
  write(out);
  out.flush();
  return sink.bytes;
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

// Each byte value in a text is written as its own, but the three that change.
TEST(RecordWriter, EveryByteIsWrittenAsItsOwn) {
  for (const TextCase textCase : {TextCase::kAsGiven, TextCase::kUpper}) {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      char expected = byte;
      if (byte == '"') expected = '\'';
      if (byte == 26) expected = ' ';
      if (textCase == TextCase::kUpper && byte >= 'a' && byte <= 'z') {
        expected = static_cast<char>(byte - 'a' + 'A');
      }
      const std::string text = std::string("<") + byte + ">";
      EXPECT_EQ(writtenBy([&](RecordWriter& file) { file.writeRecord({text}, textCase); }),
                std::string("\"<") + expected + ">\"\r\n")
          << b;
    }
  }
}

// Written at once or built to be written later, a record is the same line.
TEST(RecordWriter, ALineBuiltIsTheLineWritten) {
  const std::array<RecordWriter::Item, 4> items = {"mind, over", 12.5f, "", "x\"y"};
  std::string built = "before:";
  RecordWriter::appendRecord(built, items, TextCase::kUpper);
  EXPECT_EQ(built, "before:\"MIND, OVER\",12.5,\"\",\"X'Y\"\r\n");
  EXPECT_EQ(
      "before:" + writtenBy([&](RecordWriter& file) { file.writeRecord(items, TextCase::kUpper); }),
      built);
}

// Whether a line is what writing some items gives: exactly where building it gives it,
// for the line and every line one byte away from it.
TEST(RecordWriter, ALineIsFoundToBeWrittenExactlyWhereBuildingGivesIt) {
  const std::array<RecordWriter::Item, 4> items = {"mind, over", 12.5f, "", "x\"y"};
  for (const TextCase textCase : {TextCase::kAsGiven, TextCase::kUpper}) {
    std::string line;
    RecordWriter::appendRecord(line, items, textCase);
    std::vector<std::string> tried = {line, line + "\r\n", ""};
    for (std::size_t at = 0; at <= line.size(); ++at) {
      if (at < line.size()) tried.push_back(line.substr(0, at) + line.substr(at + 1));
      for (const char c : {'"', ',', 'X', 'x', '\r', '\''}) {
        tried.push_back(line.substr(0, at) + c + line.substr(at));
      }
    }
    for (const std::string& other : tried) {
      EXPECT_EQ(RecordWriter::writes(other, items, textCase), other == line)
          << ::testing::PrintToString(other);
    }
  }
}

// A text's bytes stand in the line as they are, unless writing changes them (a to z in
// upper case, a double quote, a byte 26): every byte value at every offset.
TEST(RecordWriter, EveryByteAnywhereInATextIsFoundAsItIsWritten) {
  const std::string plain = "ABCDEFGHIJKLMNOPQRS";
  for (const TextCase textCase : {TextCase::kAsGiven, TextCase::kUpper}) {
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const bool changes =
          c == '"' || c == 26 || (textCase == TextCase::kUpper && c >= 'a' && c <= 'z');
      for (std::size_t at = 0; at < plain.size(); ++at) {
        std::string text = plain;
        text[at] = c;
        const std::array<RecordWriter::Item, 2> items = {text, 1.0f};
        std::string written;
        RecordWriter::appendRecord(written, items, textCase);
        ASSERT_TRUE(RecordWriter::writes(written, items, textCase)) << byte << " at " << at;
        const std::string asItIs = "\"" + text + "\",1\r\n";
        ASSERT_EQ(RecordWriter::writes(asItIs, items, textCase), !changes) << byte << " at " << at;
      }
    }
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

// A writer that ends without flush() gives its sink nothing more.
TEST(RecordWriter, WhatIsNotFlushedIsDropped) {
  StringSink sink;
  {
    RecordWriter out(sink);
    out.writeRecord({"A"});
  }
  EXPECT_EQ(sink.bytes, "");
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

#include "puzzles/puzzle_file.h"

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/byte_blocks.h"
#include "base/fatal_error.h"
#include "base/number_text.h"
#include "records/safe_writer.h"

namespace vrxu {

PuzzleTable openPuzzleRun(FileSystem& fs, SlotCount slotCount) {
  PuzzleTable table(readWholeFile(fs, kPuzzleFile), kPuzzleFile, slotCount);
  table.requireReadable();
  SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  return table;
}

bool writePuzzleFile(const PuzzleTable& table, FileSystem& fs, Backup backup) {
  RecordWriter file(fs, kPuzzleFile);
  if (backup == Backup::kKeepTheOldFile) file.keepOldAs(kPuzzleBackup);
  file.unlessSameAs(table.bytes());
  table.writeFile(file);
  return file.close();
}

std::optional<FileBytes> puzzleFileBeforeClearing(FileSystem& fs) {
  SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  try {
    return readWholeFile(fs, kPuzzleFile);
  } catch (const FatalError&) {
    return std::nullopt;  // missing or unreadable: replaced without comparing
  }
}

void readRecord(RecordReader& reader, PuzzleRecord& record, RecordExtras* extras) {
  reader.startRecord();
  for (std::string* text : textsOf(record)) reader.readText(*text);
  record.number = reader.readNumber(extras ? &extras->number : nullptr);
  if (extras) {
    reader.readText(extras->trailing);
  } else {
    reader.skipText();
  }
}

namespace {

// Where the text that starts at `from` ends: the offset of the next double quote, found
// sixteen bytes at a time (npos where `line` has none); `lowerCase` is set when a to z
// come before it.
std::size_t closingQuote(std::string_view line, std::size_t from, bool& lowerCase) {
  for (std::size_t at = from; at < line.size(); at += blocks::kSize) {
    const blocks::Block block = blocks::blockOf(line, at, 'A');
    const std::uint32_t quotes = blocks::bitsOf(blocks::maskOf(block == '"'));
    const std::uint32_t lower = blocks::bitsOf(blocks::isLetterAToZ(block));
    if (quotes != 0) {
      const int quote = std::countr_zero(quotes);
      if ((lower & ((1u << quote) - 1)) != 0) lowerCase = true;
      return at + static_cast<std::size_t>(quote);
    }
    if (lower != 0) lowerCase = true;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<WrittenRecord> writtenRecordAt(std::string_view data) {
  const std::string_view line = data.substr(0, kLongestWrittenRecord);
  if (line.empty() || line[0] != '"') return std::nullopt;
  // Where each text starts and ends; the record is made once they are all found.
  std::array<std::size_t, kRecordTexts> starts;
  std::array<std::size_t, kRecordTexts> ends;
  bool lowerCase = false;
  std::size_t at = 1;  // where the next text starts
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const std::size_t close = closingQuote(line, at, lowerCase);
    if (lowerCase || close == std::string_view::npos) return std::nullopt;
    starts[k] = at;
    ends[k] = close;
    at = close + 1;
    // "," before the next text, a comma before the number
    if (k + 1 < kRecordTexts) {
      if (at + 1 >= line.size() || line[at] != ',' || line[at + 1] != '"') return std::nullopt;
      at += 2;
    } else {
      if (at >= line.size() || line[at] != ',') return std::nullopt;
      ++at;
    }
  }
  std::size_t digitsEnd = at;
  while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') ++digitsEnd;
  const std::string_view number = line.substr(at, digitsEnd - at);
  const std::optional<float> value = plainDigitsValue(number);
  if (!value || (number.size() > 1 && number[0] == '0')) return std::nullopt;
  if (line.substr(digitsEnd, 5) != ",\"\"\r\n") return std::nullopt;
  const auto text = [&](std::size_t k) {
    return std::string_view(line.data() + starts[k], ends[k] - starts[k]);
  };
  static_assert(kRecordTexts == 5);
  return WrittenRecord{{text(0), text(1), text(2), text(3), text(4)}, *value, digitsEnd + 5};
}

// Every record is written so, at once or kept to be written later: its texts, its
// number, an empty text.
void writeRecord(RecordWriter& writer, const PuzzleRecord& record) {
  writer.writeTextsRecord(viewsOf(record), record.number, TextCase::kUpper);
}

void appendRecord(GrowingBytes& lines, const RecordTexts& texts, float number, TextCase textCase) {
  const std::size_t at = lines.size();
  char* const line = lines.extend(RecordWriter::roomForTexts(texts));
  lines.shrink(at + RecordWriter::buildTextsRecord(line, texts, number, textCase));
}

void writeBlankRecord(RecordWriter& writer, int slot) {
  const std::string_view none;
  writer.writeRecord({none, none, none, none, none, static_cast<float>(slot), none});
}

}  // namespace vrxu

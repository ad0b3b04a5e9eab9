#include "puzzles/puzzle_file.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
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

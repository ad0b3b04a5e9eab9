#include "puzzles/puzzle_file.h"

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

void writeRecord(RecordWriter& writer, const PuzzleRecord& record) {
  const auto texts = textsOf(record);
  writer.writeRecord(
      {*texts[0], *texts[1], *texts[2], *texts[3], *texts[4], record.number, std::string_view()},
      TextCase::kUpper);
}

void writeBlankRecord(RecordWriter& writer, int slot) {
  const std::string_view none;
  writer.writeRecord({none, none, none, none, none, static_cast<float>(slot), none});
}

}  // namespace vrxu

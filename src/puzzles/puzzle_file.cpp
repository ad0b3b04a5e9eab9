#include "puzzles/puzzle_file.h"

#include <string_view>

#include "base/fatal_error.h"
#include "records/safe_writer.h"

namespace vrxu {

PuzzleTable openPuzzleRun(FileSystem& fs, float slotCount) {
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

void readRecord(RecordReader& reader, PuzzleRecord& record) {
  reader.startRecord();
  reader.readText(record.line1);
  reader.readText(record.line2);
  reader.readText(record.line3);
  reader.readText(record.clue);
  reader.readText(record.response);
  record.number = reader.readNumber();
  reader.skipText();
}

void writeRecord(RecordWriter& writer, const PuzzleRecord& record) {
  writer.writeRecord({record.line1, record.line2, record.line3, record.clue, record.response,
                      record.number, std::string_view()},
                     TextCase::kUpper);
}

void writeBlankRecord(RecordWriter& writer, int slot) {
  const std::string_view none;
  writer.writeRecord({none, none, none, none, none, static_cast<float>(slot), none});
}

}  // namespace vrxu

// The user puzzle file ZAZADE.DAT: one record line per slot, in slot order, each the
// five texts of a PuzzleRecord, its number and an empty trailing text. How one record
// is read from it and written to it, and how a run or a clear-all finds it before it
// changes anything; PuzzleTable stages a whole run.
#pragma once

#include <optional>

#include "base/large_buffer.h"
#include "puzzles/game_files.h"
#include "puzzles/puzzle_record.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"
#include "records/file_system.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

// The puzzle file as a run finds it before its first key: read whole, every record the
// run can reach readable, and the file and its backup replaceable, so that no typed
// work meets a refusal at the end. Throws the FatalError the run would meet.
PuzzleTable openPuzzleRun(FileSystem& fs, SlotCount slotCount);

// The puzzle file before a clear-all changes anything: it and its backup must be
// replaceable (else FatalError, and nothing has changed). Returns its bytes where it
// can be read, so that a clear-all of a file already blank replaces nothing.
std::optional<FileBytes> puzzleFileBeforeClearing(FileSystem& fs);

// How a write of ZAZADE.DAT treats the file it replaces: until a run has changed the
// file, a write keeps it as ZAZADE.BAK; the saves after that do not (the backup holds
// the file as it was before the first change of the run).
enum class Backup { kKeepTheOldFile, kNone };

// ZAZADE.DAT replaced by what the table holds (PuzzleTable's writeFile): the end of
// every run, the save after each changed puzzle, an import. When that is byte for
// byte the file as the table read it (and the file is still so), the file and its
// backup stay as they stand. Returns whether the file was replaced.
bool writePuzzleFile(const PuzzleTable& table, FileSystem& fs, Backup backup);

// The next seven fields (five texts, a number, a text) into `record`, whose storage
// is reused; the trailing text is dropped. What the values do not show can be kept
// beside them: the number field's bytes and the trailing text.
struct RecordExtras {
  std::string number;
  std::string trailing;
};
void readRecord(RecordReader& reader, PuzzleRecord& record, RecordExtras* extras = nullptr);

// A record line just as writeRecord writes it, found at once: five texts between
// double quotes with no a to z, a comma after each, a number of one to seven digits
// without a leading zero, a comma, an empty text and CR LF. `data` starts at the
// line's first byte and ends where the file's data does, and holds no zero byte (a
// reader drops those); the texts are views of it.
// Nothing for any other line, however a reader takes it, and for a line longer than
// kLongestWrittenRecord bytes: a reader of the file then reads that record field by
// field. Where both read a record, they read the same texts and number.
struct WrittenRecord {
  RecordTexts texts;
  float number = 0;
  std::size_t size = 0;  // the line's bytes, with its CR LF
};
inline constexpr std::size_t kLongestWrittenRecord = 256;
std::optional<WrittenRecord> writtenRecordAt(std::string_view data);

// The record as the file holds it: the five texts in upper case (only the written
// copy), the number, and an empty trailing text.
void writeRecord(RecordWriter& writer, const PuzzleRecord& record);
// The same record line appended to `lines`, to be written later as it stands;
// kUpperAlready for texts known to be in that form.
void appendRecord(GrowingBytes& lines, const RecordTexts& texts, float number,
                  TextCase textCase = TextCase::kUpper);

// The blank record of slot k: five empty texts, the number k and an empty trailing text.
void writeBlankRecord(RecordWriter& writer, int slot);

}  // namespace vrxu

// PuzzleFile: ZAZADE.DAT read once, by one parser, into one value. It owns the bytes as
// they were read and holds, for each slot that the file reaches (one record per slot,
// from slot 1 up to the slot count), where its record lies, where each of its seven
// fields lies and the number it carries; beside them, what the parser found wrong with
// the file (FileFault) and the failure met reading a record, if any. A run walks it
// through a PuzzleRun; --check, --list and --import read it. No other code reads the
// record form of this file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "puzzles/puzzle_record.h"
#include "puzzles/slot_count.h"
#include "records/file_bytes.h"
#include "records/file_system.h"

namespace vrxu {

class RecordReader;

// Where a text's value lies: in the bytes as read, or, where the reader had to drop
// bytes from it (zero bytes, lone line feeds), in the file's own storage for them.
struct FieldSpan {
  std::uint32_t at = 0;
  std::uint32_t size = 0;
  bool gathered = false;
};

// The fields of a record beside its texts: the number field as a number field collects
// it, and the trailing text.
inline constexpr std::size_t kNumberField = kRecordTexts;
inline constexpr std::size_t kTrailingField = kRecordTexts + 1;

// One record: where it lies, the number it carries and what a run needs of it.
struct SlotRecord {
  std::uint32_t start = 0;  // where its reading began: where the record before it ended
  std::uint32_t first = 0;  // its first field, the blanks and line ends before it left out
  std::uint32_t end = 0;    // after its last field and the separator that ends it
  float number = 0;
  bool free = false;          // its three puzzle lines are empty
  bool withinLimits = false;  // no text is longer than a text carried over may be
};

// What the parser found wrong with the file, by line (from 1).
struct FileFault {
  enum class Kind {
    // The records from `line` on are read shifted: no run, import or list takes the
    // file until it is mended.
    kBlankLineReadAsField,  // a blank line whose line end ends field `count` (from 0)
    kLineFeedBeforeRecord,  // a lone LF before a record makes its first field unquoted
    kQuoteMissing,          // the double quotes of the line do not pair
    kNotOneRecord,          // the line does not hold one record's seven fields (`count`)
    // What the next run leaves out or adds, the rest of the file staying readable.
    kBlankLines,       // lines `line` to `lastLine` hold only blanks: dropped
    kBeyondSlotCount,  // records from `line` on lie beyond the last slot: dropped
    kDataAfterEnd,     // a Ctrl-Z on `line` ends the data; `count` bytes from it on dropped
    kEndAfterData,     // a Ctrl-Z after the data, with nothing but blanks after it
    kZeroBytes,        // `count` zero bytes, the first on `line`: dropped by the reader
    kMissingRecords,   // the file holds `count` records, fewer than the slots
  };
  Kind kind;
  int line = 0;
  int lastLine = 0;
  int slot = 0;  // the slot whose record the fault is about, where there is one
  std::size_t count = 0;

  // Whether the records from here on are read shifted.
  bool shifts() const { return kind <= Kind::kNotOneRecord; }
};

// What the fault tells of the file, as one clause: "the line is blank, and its line
// end ends a field: the records from here on are read shifted".
std::string describeFault(const FileFault& fault);

class PuzzleFile {
 public:
  // The records of `bytes` for the game state's `slotCount`. Reading stops after the
  // last slot's record, at the end of data, or at a record that cannot be read. Where
  // the records are read shifted from some line on, the reading takes up again at the
  // next line that holds a record, so that every such place is found. Throws
  // FatalError("Out of memory") for a file too large to describe.
  PuzzleFile(FileBytes bytes, SlotCount slotCount);
  // ZAZADE.DAT of the game folder (the failures of readWholeFile).
  static PuzzleFile read(FileSystem& fs, SlotCount slotCount);

  SlotCount slotCount() const { return slotCount_; }
  int slots() const { return slotCount_.slots(); }
  // The file as read.
  const FileBytes& bytes() const { return bytes_; }
  // Where the data ends: at the first Ctrl-Z, or at the end of the file.
  std::size_t dataEnd() const { return dataEnd_; }

  // The records found: one per slot from slot 1, at most the slot count.
  int records() const { return static_cast<int>(records_.size()); }
  SlotRecord record(int slot) const;
  // Where the last record found ends.
  std::size_t endOfRecords() const { return records_.empty() ? 0 : record(records()).end; }
  // The record's bytes from its first field to its end.
  std::string_view bytesOf(int slot) const;
  // Whether those bytes are what writing its values (in upper case, with an empty
  // trailing text) gives, so that they can be copied as they stand.
  bool isAsWritten(int slot) const;

  // What slot 1 to slots() holds as read: a record's values, or a blank record beyond
  // the last record found.
  RecordTexts texts(int slot) const;
  float number(int slot) const;
  bool isFree(int slot) const;
  PuzzleRecord values(int slot) const;
  // A field of the record of `slot` as the reader collects it (kNumberField,
  // kTrailingField or a text), read again from where the record's reading began.
  std::string field(int slot, std::size_t k) const;

  const std::vector<FileFault>& faults() const { return faults_; }
  // The first fault that shifts the records, if any.
  const FileFault* shift() const;
  // The failure met reading the record after the last one found, if any.
  const std::optional<FatalError>& failure() const { return failure_; }
  // Throws what keeps a run, an import or a list from taking the file: the first shift
  // (FatalError "Bad record number", naming its line and cause), else the failure.
  void requireSound() const;

 private:
  void parse();
  bool readFields(RecordReader& reader, SlotRecord& record,
                  std::array<FieldSpan, kRecordTexts>& texts);
  // The record kept in little room, with its texts.
  void keep(SlotRecord record, const std::array<FieldSpan, kRecordTexts>& texts);
  std::string_view spanned(const FieldSpan& span) const;

  FileBytes bytes_;
  SlotCount slotCount_;
  std::size_t dataEnd_ = 0;
  // A record in little room (there may be 16,383 of them): its first byte, its length,
  // its number, and the length of each text, which stands between double quotes, the
  // texts one after another with "," between them, as in every record the editor
  // writes. Any other record (one with blanks or line ends before it, texts without
  // quotes or blanks around them, values the reader had to gather) is kept whole apart.
  struct Packed {
    std::uint32_t first = 0;
    float number = 0;
    std::uint16_t length = 0;
    std::array<std::uint8_t, kRecordTexts> textSize{};
    bool free : 1 = false;
    bool withinLimits : 1 = false;
    bool wide : 1 = false;
  };
  struct Wide {
    int slot = 0;
    SlotRecord record;
    std::array<FieldSpan, kRecordTexts> texts;
  };
  const Wide& wideRecord(int slot) const;

  std::vector<Packed> records_;
  std::vector<Wide> wide_;  // by slot
  std::string gathered_;    // the values the reader gathered apart from the bytes
  std::vector<FileFault> faults_;
  std::optional<FatalError> failure_;
  mutable std::vector<bool> asWritten_;  // by record, found when first asked for
};

// The record that `line` holds, as the reader reads it (a line of the file, or one a
// run would write): its five texts and number.
PuzzleRecord recordOfLine(std::string_view line);

}  // namespace vrxu

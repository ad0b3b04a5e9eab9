// PuzzleTable: the staging area of one add or change run over ZAZADE.DAT. It owns the
// file's bytes as the run read them at its start and knows where each record that a
// run can reach lies in them: one record per slot, from slot 1 up to the slot count.
// Slots before the current one are stored, each as it was read or with the new values
// that an entry gave it; the others still come from the file. The next version of the
// file can be written from it at any moment, so that a run can save after every
// puzzle and go on from the same bytes. Everything in the table refers to bytes the
// table owns, so nothing in it can outlive them or point at a file replaced since.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/large_buffer.h"
#include "puzzles/puzzle_record.h"
#include "puzzles/slot_count.h"
#include "records/file_bytes.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

class PuzzleTable {
 public:
  // The records of `bytes`, the file `fileName`, for the game state's `slotCount`. Reading stops at
  // the end of data, after the last slot's record, or at a record that cannot be read: that failure
  // is thrown by requireReadable, or met when the run comes to the record.
  PuzzleTable(FileBytes bytes, std::string fileName, SlotCount slotCount);

  // Throws the failure met reading a record that a run can reach, if any.
  void requireReadable() const;

  SlotCount slotCount() const { return slotCount_; }
  // The file as the run read it.
  const FileBytes& bytes() const { return bytes_; }
  int slots() const { return slots_; }
  int currentSlot() const { return current_; }

  // Whether the run ends after the record that carries `number`: the one whose own
  // number equals the slot count (compared exactly), whatever its place.
  bool endsTheRun(float number) const { return number == slotCount_.value(); }

  // Whether the run may read another record: one is left and a slot is free for it.
  bool moreToRead() const;
  // The record the current slot receives next, as read; the failure met reading it,
  // if any, is thrown here.
  PuzzleRecord nextRecord() const;
  bool nextIsFree() const;   // the same record's empty test, without reading its texts
  float nextNumber() const;  // the same record's number

  // The current slot receives the next record as read; the current slot advances.
  void storeAsRead();
  // The current slot receives `values` (what an entry made of the next record); the
  // current slot advances. Returns whether they differ from the record as read.
  bool store(PuzzleRecord values);

  // Apart from a run's walk (an import): the records the file holds (at most one per
  // slot), what slot 1 to slots() holds as read (a blank record beyond the file's
  // last) and whether it is free, and `slot` stored as if a run had stored it: with
  // new `values`, or kept whole as read. The failure met reading a record, if any, is
  // thrown by recordOf for the slots from it on.
  int recordsFound() const { return static_cast<int>(found_.size()); }
  PuzzleRecord recordOf(int slot) const;
  void readRecordOf(int slot, PuzzleRecord& record) const;  // the same, into its storage
  // The same texts as views: of the table's bytes, or of `storage` where the reader had
  // to gather them (a record with zero bytes); and the number.
  void readTextsOf(int slot, RecordTexts& texts, float& number,
                   std::array<std::string, kRecordTexts>& storage) const;
  bool isFree(int slot) const;
  float numberOf(int slot) const { return found_.at(static_cast<std::size_t>(slot - 1)).number; }
  void storeApart(int slot, const PuzzleRecord& values);
  void storeApart(int slot, const RecordTexts& texts, float number);  // the same, from views
  // `slot` stored with `texts` and the number it holds, unless they are the texts it
  // holds: then it is kept whole. Returns whether it was stored. kUpperAlready for
  // texts known to need no change to stand in upper case in a record line.
  bool storeApartOrKeep(int slot, const RecordTexts& texts, TextCase textCase = TextCase::kUpper);
  void reserveApart(std::size_t slots);
  void keepApart(int slot);

  // Where record `slot` (1 to recordsFound()) lies in the bytes, and where the records
  // the table holds end: what follows is beyond the last slot, or not a record.
  std::pair<std::size_t, std::size_t> extentOf(int slot) const;
  std::size_t endOfRecords() const { return found_.empty() ? 0 : found_.back().end; }

  // The file as the run would leave it now: the stored slots, then the records still
  // to come carried over (lines cut to 9 characters, clue and response to 40), then
  // blank records up to the slot count, every text in upper case. A record whose line
  // is exactly what writing its values gives is copied as it stands. Throws the
  // failure met reading a record still to come, before writing anything.
  void writeFile(RecordWriter& writer) const;

 private:
  // Where a record lies in the bytes, and what the run needs of it without reading
  // its texts again.
  // Records lie one after the other: each starts where the one before it ends (the
  // first at 0), so only the ends are kept.
  struct Found {
    std::size_t end = 0;
    float number = 0;
    bool free = false;
    bool asWritten = false;     // its line is what writeRecord writes for its values
    bool withinLimits = false;  // no text is longer than a carried-over text may be
  };
  void findRecords(std::size_t slots);
  PuzzleRecord recordAt(std::size_t index) const;
  const Found& next() const;
  void noteStored(int slot, std::size_t start);  // its line: lines_ from `start` on
  std::size_t startOf(std::size_t index) const { return index == 0 ? 0 : found_[index - 1].end; }

  FileBytes bytes_;
  // What readers of bytes_ need to know: they are made when needed, from offsets, so
  // that nothing in the table views its bytes.
  std::string fileName_;
  RecordReader::Facts facts_;
  RecordReader readerAt(std::size_t offset) const {
    return RecordReader(bytes_.view(), fileName_, facts_).at(offset);
  }
  SlotCount slotCount_;
  int slots_;
  int current_ = 1;
  std::vector<Found> found_;    // record k at index k - 1
  std::exception_ptr failure_;  // reading record found_.size() + 1 failed
  // The stored slots an entry changed, in slot order (a run stores slot after slot; an
  // import mostly so), each with the record line its values make, kept in lines_.
  struct Changed {
    int slot = 0;
    std::size_t start = 0;
    std::size_t size = 0;
  };
  std::vector<Changed> changed_;
  GrowingBytes lines_;
  std::vector<bool> keptApart_;  // by slot: stored as read by keepApart
};

}  // namespace vrxu

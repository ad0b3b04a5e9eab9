// PuzzleRun: one add or change run's walk over a PuzzleFile. It owns the file as the
// run read it at its start, the current slot (the slot that receives the next record)
// and what the run has stored so far, as the next version of the file: the run can
// save after every puzzle and go on from the same bytes.
#pragma once

#include <utility>

#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_record.h"
#include "puzzles/slot_count.h"
#include "records/file_system.h"

namespace vrxu {

class PuzzleRun {
 public:
  explicit PuzzleRun(PuzzleFile file) : file_(std::move(file)) {}

  const PuzzleFile& file() const { return file_; }
  SlotCount slotCount() const { return file_.slotCount(); }
  int currentSlot() const { return current_; }

  // Whether the run ends after the record that carries `number`: the one whose own
  // number equals the slot count (compared exactly), whatever its place.
  bool endsTheRun(float number) const { return number == file_.slotCount().value(); }

  // Whether a record is left for the current slot.
  bool moreToRead() const { return current_ <= file_.records(); }
  // The record the current slot receives next, as read; its empty test; its number.
  PuzzleRecord nextRecord() const { return file_.values(current_); }
  bool nextIsFree() const { return file_.isFree(current_); }
  float nextNumber() const { return file_.number(current_); }

  // The current slot receives the next record as read; the current slot advances.
  void storeAsRead() { next_.walkPast(current_++); }
  // The current slot receives `values` (what an entry made of the next record); the
  // current slot advances. Returns whether they differ from the record as read.
  bool store(const PuzzleRecord& values);

  // Writes the file as the run would leave it now (saveNextVersion).
  bool save(FileSystem& fs, Backup backup) const {
    return saveNextVersion(file_, next_, fs, backup);
  }

 private:
  PuzzleFile file_;
  NextVersion next_;
  int current_ = 1;
};

// The puzzle file as a run finds it before its first key: read whole, sound (no record
// the run can reach is unreadable, and none is read shifted), and the file and its
// backup replaceable, so that no typed work meets a refusal at the end. Throws the
// FatalError the run would meet.
PuzzleRun openPuzzleRun(FileSystem& fs, SlotCount slotCount);

}  // namespace vrxu

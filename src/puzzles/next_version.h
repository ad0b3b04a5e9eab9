// NextVersion: the ZAZADE.DAT that a run or an import writes next, as what it makes of
// the slots of a PuzzleFile: for some slots a new record line (what an entry gave them,
// or, made as the version is written, what an import's row gives them), for the others
// their record as read, kept whole where the run has walked
// past it or a row kept it, cut to the limits where a run carries it over; a blank
// record beyond the file's last record. Every text in upper case, one line per slot.
// It holds only those decisions; the file they apply to is passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_record.h"
#include "records/file_system.h"
#include "records/record_writer.h"

namespace vrxu {

// The new texts of a slot marked changed (NextVersion::markChanged), asked for as the
// version is written: an import keeps them where its table holds them, so that no
// second copy of the file is made of its new lines.
using ChangedTexts = std::function<RecordTexts(int slot)>;

class NextVersion {
 public:
  // The slot gets `texts` and `number` (an entry's or a row's values for it).
  void change(int slot, const RecordTexts& texts, float number);
  // The slot changes, its new line not made now: its texts are asked for as the
  // version is written (ChangedTexts), or never, by a forecast that writes nothing.
  void markChanged(int slot);
  // The slot keeps its record whole, as a stored slot does.
  void keepWhole(int slot);
  // Slots 1 to `slot` keep their records whole, as a run that walked past them does.
  void walkPast(int slot) { walked_ = slot; }
  // The version has `slots` slots, not the file's (vrxu --slots): the records past them
  // dropped, blank records after the file's last.
  void setSlots(int slots) { slots_ = slots; }

  bool changes(int slot) const { return changedLine(slot).has_value(); }
  // The slot's new record line, or nothing where it keeps its record.
  std::optional<std::string_view> changedLine(int slot) const;
  // Whether the slot's record as read is written whole (else it is cut).
  bool keepsWhole(int slot) const;

 private:
  friend void writeNextVersion(const PuzzleFile& file, const NextVersion& next,
                               RecordWriter& writer, const ChangedTexts& changedTexts);
  struct Changed {
    int slot = 0;
    std::uint32_t at = 0;    // where its line lies in lines_
    std::uint32_t size = 0;  // 0: the line is made as the version is written
  };
  // The slot's entry in changed_, made where there is none.
  Changed& entryFor(int slot);
  std::vector<Changed> changed_;  // by slot
  std::string lines_;             // the new lines, one after another (a later one for a
                                  // slot changed again)
  std::vector<int> kept_;         // by slot
  int walked_ = 0;
  std::optional<int> slots_;  // none: the file's
};

// The record line that `slot` gets in the next version, appended to `line` (none for
// a slot marked changed).
void appendNextLine(const PuzzleFile& file, const NextVersion& next, int slot, std::string& line);
// The whole next version, through `writer`: lines that stand in the file as they are
// written are copied as they stand; slots marked changed get the line of the texts
// that `changedTexts` gives them and their number.
void writeNextVersion(const PuzzleFile& file, const NextVersion& next, RecordWriter& writer,
                      const ChangedTexts& changedTexts = nullptr);

// How a save treats the file it replaces: until a run has changed the file, a save
// keeps it as ZAZADE.BAK; the saves after that do not (the backup holds the file as it
// was before the first change of the run).
enum class Backup { kKeepTheOldFile, kNone };

// ZAZADE.DAT replaced by its next version: the end of every run, the save after each
// changed puzzle, an import. When that is byte for byte the file as read (and the file
// is still so), the file and its backup stay as they stand. Returns whether the file
// was replaced.
bool saveNextVersion(const PuzzleFile& file, const NextVersion& next, FileSystem& fs, Backup backup,
                     const ChangedTexts& changedTexts = nullptr);

// The blank record of slot k: five empty texts, the number k and an empty trailing text.
void writeBlankRecord(RecordWriter& writer, int slot);

}  // namespace vrxu

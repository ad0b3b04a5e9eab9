/*
 * Words the parser's faults for a finding, without file, line or weight, which the caller adds. A
 * fault that shifts the records gets advice on mending it and the backup to restore, if there is
 * one; the others tell what the next run drops or fills in.
 */
#include "inspect/file_faults.h"

#include <sys/stat.h>

#include "base/fatal_error.h"
#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

// What mends a fault that shifts the records.
const char* mending(FileFault::Kind kind) {
  // Reached only for faults that shift the records; a kind without its own advice gets the general
  // one.
  switch (kind) {
    case FileFault::Kind::kBlankLineReadAsField:
      return "remove the blank line";
    case FileFault::Kind::kLineFeedBeforeRecord:
      return "remove the blank line before it, or end the line before it with CR LF";
    case FileFault::Kind::kQuoteMissing:
      return "put back the missing double quote, or take out the one too many";
    default:
      return "make the line one record of seven fields";
  }
}

}  // namespace

std::string backupToRestore(FileSystem& fs) {
  try {
    const std::string backup = SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup);
    struct stat info;
    // A folder or other non-regular file under the backup's name is not offered for restoring.
    if (fs.stat(backup.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return backup;
  } catch (const FatalError&) {
  }
  // A failure to work out the name counts as no backup: the finding then just leaves out the
  // restore hint.
  return {};
}

std::string faultFinding(const FileFault& fault, int slots, const std::string& backup) {
  using Kind = FileFault::Kind;
  // Must come before the switch, which has no wording for shifting kinds.
  if (fault.shifts()) {
    return describeFault(fault) + "; " + mending(fault.kind) +
           (backup.empty() ? std::string() : " (or restore " + backup + ")") +
           ": until then no run or import writes the file";
  }
  switch (fault.kind) {
    case Kind::kBlankLines:
      return fault.line == fault.lastLine
                 ? std::string("a blank line: dropped at the next run")
                 : "lines " + std::to_string(fault.line) + " to " + std::to_string(fault.lastLine) +
                       " are blank: dropped at the next run";
    case Kind::kBeyondSlotCount:
      return "the records from here on lie beyond the last of the " + std::to_string(slots) +
             " slots: dropped at the next run";
    case Kind::kDataAfterEnd:
      // The count includes the Ctrl-Z itself: at offset 6 of 10 bytes, 4 are dropped.
      return "a Ctrl-Z ends the data here: the " + std::to_string(fault.count) +
             " bytes from it on are dropped at the next run";
    case Kind::kEndAfterData:
      return "a Ctrl-Z after the data: dropped at the next run";
    case Kind::kZeroBytes:
      return std::to_string(fault.count) + " zero bytes: dropped when the editor reads the file";
    case Kind::kMissingRecords:
      // With 3 slots, 1 record gives "slots 2 to 3 get blank records"; 2 records give "slot 3 gets
      // a blank record", since 2 + 1 is the last slot.
      return std::to_string(slots) + " slots, and the file holds " + std::to_string(fault.count) +
             (fault.count == 1 ? " record" : " records") + ": " +
             (fault.count + 1 == static_cast<std::size_t>(slots)
                  ? "slot " + std::to_string(slots) + " gets a blank record"
                  : "slots " + std::to_string(fault.count + 1) + " to " + std::to_string(slots) +
                        " get blank records") +
             " at the next run";
    default:
      // A new kind that does not shift needs a case above, or its finding has no text.
      return {};
  }
}

}  // namespace vrxu

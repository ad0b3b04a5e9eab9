#include "inspect/import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal_error.h"
#include "base/text.h"
#include "inspect/file_faults.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "inspect/table_reader.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_folder.h"
#include "puzzles/game_state.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_record.h"
#include "records/file_lock.h"
#include "records/file_names.h"
#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

// A row of the table that names a slot or none.
struct Row {
  int line = 0;            // in the table
  int named = 0;           // the slot it names; 0: none, the next free one
  int slot = 0;            // the slot it goes to; 0: none is free
  std::string_view texts;  // its five text fields as the table holds them, tab by tab
  bool plain = true;       // they are all plain ASCII
};

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The slot a number field names, 1 to `slots`; 0 for an empty field.
int slotNamed(std::string_view field, int slots, int line, Findings& findings, bool& sound) {
  const std::string_view digits = trimmed(field);
  if (digits.empty()) return 0;
  long value = 0;
  bool whole = digits.size() <= 6;
  for (const char c : digits) {
    whole = whole && c >= '0' && c <= '9';
    if (whole) value = value * 10 + (c - '0');
  }
  if (!whole || value < 1 || value > slots) {
    findings.error(line, "the number \"" + std::string(field) +
                             "\" is not a whole number from 1 to " + std::to_string(slots) +
                             ", the slot count");
    sound = false;
    return 0;
  }
  return static_cast<int>(value);
}

// The first pass: the table's rows, each with the slot it names, whose texts are
// characters that code page 437 has. A row with a finding is left out.
std::vector<Row> parseRows(const ImportRequest& request, int slots, Findings& findings) {
  std::vector<Row> rows;
  // Room for a row a line at once, so that the rows are not moved as they come.
  std::size_t lines = 1;
  for (std::size_t at = request.table.find('\n'); at != std::string_view::npos;
       at = request.table.find('\n', at + 1)) {
    ++lines;
  }
  rows.reserve(lines);
  std::string problem;
  forEachTableRow(request.table, [&](const TableRow& tableRow) {
    const int line = tableRow.line;
    if (tableRow.fields.size() != kTableFields) {
      findings.error(line, std::to_string(tableRow.fields.size()) +
                               " fields, not 6 (number, line 1, line 2, line 3, clue, response, "
                               "separated by tabs)");
      return;
    }
    bool sound = true;
    Row row;
    row.line = line;
    row.named = slotNamed(tableRow.fields[0], slots, line, findings, sound);
    row.slot = row.named;
    for (std::size_t k = 1; k <= kRecordTexts; ++k) {
      const std::string_view field = tableRow.fields[k];
      if (isPlainAscii(field)) continue;
      row.plain = false;
      if (!storedText(field, request.charset, problem)) {
        findings.error(line, std::string(kTextNames[k - 1]) + " holds " + problem);
        sound = false;
      }
    }
    const std::string_view last = tableRow.fields.back();
    row.texts = std::string_view(
        tableRow.fields[1].data(),
        static_cast<std::size_t>(last.data() + last.size() - tableRow.fields[1].data()));
    if (sound) rows.push_back(row);
  });
  return rows;
}

// The texts of a row in code page 437: the table's bytes where they are plain ASCII,
// else their conversion, in `storage`.
RecordTexts storedTextsOf(const Row& row, Charset charset,
                          std::array<std::string, kRecordTexts>& storage) {
  RecordTexts texts;
  std::string problem;
  std::size_t start = 0;
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const std::size_t tab = std::min(row.texts.find('\t', start), row.texts.size());
    const std::string_view field = row.texts.substr(start, tab - start);
    start = tab + 1;
    if (row.plain || isPlainAscii(field)) {
      texts[k] = field;  // the same bytes in code page 437
    } else {
      storage[k] = storedText(field, charset, problem).value_or(std::string());
      texts[k] = storage[k];
    }
  }
  return texts;
}

// A byte as a finding shows it: between quotes, as the table shows it.
std::string shown(char byte, Charset charset) {
  return "\"" + shownText(std::string(1, byte), charset) + "\"";
}

// Whether each byte, once in upper case, may stand in a puzzle line, or in a clue or a
// response.
constexpr std::array<bool, 256> kFitsLine = kAllowedByByte;
constexpr std::array<bool, 256> kFitsText = [] {
  std::array<bool, 256> fits{};
  for (int b = 0; b < 256; ++b)
    fits[static_cast<std::size_t>(b)] = mayStandInText(static_cast<std::uint8_t>(b));
  return fits;
}();

// Storage for what a row makes of a slot's texts, kept from one row to the next.
struct TypedText {
  std::string typed;    // trimmed, in upper case
  std::string centred;  // a puzzle line placed in nine columns
};

// What a row makes of one text of a slot that holds `held`, as `text`: the text as it
// stands where it is what the slot holds, byte for byte; otherwise the text as the
// puzzle screen takes typing (trimmed, in upper case, at most 9 or 40 characters of
// those a line or a text may hold, a line centred in nine columns), in `storage`.
// False where the text cannot be typed so, with a finding.
bool textFor(std::string_view given, std::string_view held, std::string_view& text,
             TypedText& storage, std::size_t k, Charset charset, int line, Findings& findings) {
  if (given == held) {
    text = held;
    return true;
  }
  // Outside UTF-8 the table shows a byte whose glyph the locale lacks as a stand-in in
  // plain ASCII: a field that reads as the table shows what the slot holds is that.
  if (charset == Charset::kLocale && !isPlainAscii(held)) {
    std::string problem;
    const std::optional<std::string> shownHeld =
        storedText(shownText(held, charset), charset, problem);
    if (shownHeld && given == *shownHeld) {
      text = held;
      return true;
    }
  }
  const bool isLine = k < kPuzzleLines;
  const std::array<bool, 256>& fits = isLine ? kFitsLine : kFitsText;
  const std::string_view kept = trimmed(given);
  const std::size_t limit = lengthLimitOf(k);
  // The upper-case form, and whether each character may stand there.
  std::string& typed = storage.typed;
  typed.assign(kept);
  for (char& c : typed) c = upperCaseOf(c);
  bool allowed = true;
  for (const char c : typed) allowed &= fits[static_cast<unsigned char>(c)];
  bool sound = true;
  if (!allowed) {
    std::string refused;
    for (const char c : typed) {
      if (!fits[static_cast<unsigned char>(c)] && refused.find(c) == std::string::npos) {
        refused += c;
      }
    }
    for (const char c : refused) {
      findings.error(line, std::string(kTextNames[k]) + " holds " + shown(c, charset) + ", which " +
                               (isLine ? "a puzzle line" : "a clue or a response") +
                               " cannot take");
    }
    sound = false;
  }
  if (typed.size() > limit) {
    findings.error(line, std::string(kTextNames[k]) + " is " + std::to_string(typed.size()) +
                             " characters, more than " + std::to_string(limit));
    sound = false;
  }
  if (sound && isLine && !typed.empty()) {
    centreLine(typed, storage.centred);
    text = storage.centred;
  } else {
    text = typed;
  }
  return sound;
}

// "3 to 14", "5, 9", "1 to 3, 7".
std::string slotList(const std::vector<int>& slots) {
  std::string text;
  for (std::size_t i = 0; i < slots.size();) {
    std::size_t j = i;
    while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(slots[i]);
    if (j >= i + 2) {
      text += " to " + std::to_string(slots[j]);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return text;
}

// What the import does to the slots it changes, for its summary.
struct Changes {
  std::vector<int> added;
  std::vector<int> changed;
  std::vector<int> freed;
  bool any() const { return !added.empty() || !changed.empty() || !freed.empty(); }
};

// "12 puzzles added (slots 3 to 14), 2 changed (5, 9), 1 freed (17)".
std::string summaryOf(Changes changes, bool dryRun) {
  struct Part {
    std::vector<int>& slots;
    const char* done;
    const char* toDo;
  };
  const Part parts[] = {{changes.added, "added", "to add"},
                        {changes.changed, "changed", "to change"},
                        {changes.freed, "freed", "to free"}};
  std::string text;
  for (const Part& part : parts) {
    if (part.slots.empty()) continue;
    if (!std::is_sorted(part.slots.begin(), part.slots.end())) {  // rows mostly come in order
      std::sort(part.slots.begin(), part.slots.end());
    }
    const bool first = text.empty();
    const bool one = part.slots.size() == 1;
    if (!first) text += ", ";
    text += std::to_string(part.slots.size());
    if (first) text += one ? " puzzle" : " puzzles";
    text += std::string(" ") + (dryRun ? part.toDo : part.done) + " (";
    if (first) text += one ? "slot " : "slots ";
    text += slotList(part.slots) + ")";
  }
  return text;
}

// The second pass: each row's slot, the one it names, else the next free one that no
// row names, in slot order.
void assignSlots(std::vector<Row>& rows, const PuzzleFile& file, Findings& findings) {
  std::vector<int> namedAt(static_cast<std::size_t>(file.slots()) + 1, 0);  // by slot: line
  for (const Row& row : rows) {
    if (row.named == 0) continue;
    int& at = namedAt[static_cast<std::size_t>(row.named)];
    if (at != 0) {
      findings.error(row.line, "slot " + std::to_string(row.named) + " is named twice (line " +
                                   std::to_string(at) + " names it too)");
    } else {
      at = row.line;
    }
  }
  std::vector<Row*> unnamed;
  for (Row& row : rows) {
    if (row.named == 0) unnamed.push_back(&row);
  }
  std::size_t free = 0;
  for (int slot = 1; slot <= file.slots(); ++slot) {
    if (namedAt[static_cast<std::size_t>(slot)] != 0 || !file.isFree(slot)) continue;
    if (free < unnamed.size()) unnamed[free]->slot = slot;
    ++free;
  }
  if (unnamed.size() > free) {
    findings.error(unnamed[free]->line, std::to_string(unnamed.size()) +
                                            " rows without a number, but only " +
                                            std::to_string(free) + " free slots to take them");
  }
}

// The third pass: what each row makes of its slot, in the next version of the file.
Changes applyRows(const std::vector<Row>& rows, const PuzzleFile& file, Charset charset,
                  NextVersion& next, Findings& findings) {
  Changes changes;
  next.reserve(rows.size());
  std::array<TypedText, kRecordTexts> typed;
  std::array<std::string, kRecordTexts> converted;
  for (const Row& row : rows) {
    if (row.slot == 0) continue;
    const RecordTexts held = file.texts(row.slot);
    const RecordTexts given = storedTextsOf(row, charset, converted);
    RecordTexts texts;
    bool sound = true;
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      sound =
          textFor(given[k], held[k], texts[k], typed[k], k, charset, row.line, findings) && sound;
    }
    if (!sound) continue;
    const bool wasFree = file.isFree(row.slot);
    const bool isFree = texts[0].empty() && texts[1].empty() && texts[2].empty();
    if (row.named == 0 && isFree) {
      findings.error(row.line,
                     "a row without a number adds a puzzle, but its three lines are empty");
      continue;
    }
    if (texts == held) {
      next.keepWhole(row.slot);  // kept whole, not cut as records no row names are
      continue;
    }
    next.change(row.slot, texts, file.number(row.slot));
    if (wasFree && !isFree) {
      changes.added.push_back(row.slot);
    } else if (!wasFree && isFree) {
      changes.freed.push_back(row.slot);
    } else {
      changes.changed.push_back(row.slot);
    }
  }
  return changes;
}

// The puzzle file of the game folder as a run finds it, for the import: read, sound and
// replaceable; otherwise what is wrong is said, and the status to end with is given.
std::optional<PuzzleFile> puzzleFileToImportInto(FileSystem& fs, std::ostream& out,
                                                 std::ostream& err, int& status) {
  std::optional<PuzzleFile> file;
  status = kStatusFindingsOrRefusal;
  try {
    const GameState state = loadGameState(fs);
    file.emplace(PuzzleFile::read(fs, state.slotCount));
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    if (error.kind() != FailureKind::kRecord) status = kStatusUsageOrIoError;
    return std::nullopt;
  }
  if (const FileFault* shift = file->shift()) {
    // Records read shifted would be written so: the puzzles after them lost.
    Findings puzzleFile(findFileName(fs, kPuzzleFile));
    puzzleFile.error(shift->line, faultFinding(*shift, file->slots(), backupToRestore(fs)));
    puzzleFile.printTo(out);
    return std::nullopt;
  }
  if (file->failure()) {
    err << errorLine(*file->failure()) << '\n';
    return std::nullopt;
  }
  try {
    SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return std::nullopt;
  }
  return file;
}

}  // namespace

int importPuzzles(FileSystem& fs, const ImportRequest& request, std::ostream& out,
                  std::ostream& err) {
  std::optional<FileLock> folder;
  try {
    folder.emplace(fs, kPuzzleFile);  // the game folder, as takeGameFolder takes it
    removeWhatAKilledEditorLeft(fs);
  } catch (const FolderInUse& inUse) {
    err << "vrxu: " << inUse.what() << '\n';
    return kStatusFindingsOrRefusal;
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusUsageOrIoError;
  }
  int status = kStatusDone;
  const std::optional<PuzzleFile> file = puzzleFileToImportInto(fs, out, err, status);
  if (!file) return status;

  Findings findings(request.tableName);
  std::vector<Row> rows = parseRows(request, file->slots(), findings);
  assignSlots(rows, *file, findings);
  NextVersion next;
  Changes changes = applyRows(rows, *file, request.charset, next, findings);
  findings.printTo(out);
  if (findings.count() > 0) {
    printTally(out, {&findings});
    return kStatusFindingsOrRefusal;
  }

  if (!changes.any()) {
    out << "vrxu: the table changes nothing: " << kPuzzleFile << " stays as it is\n";
    return kStatusDone;
  }
  if (request.dryRun) {
    out << "vrxu: " << summaryOf(changes, true) << "; nothing written (--dry-run)\n";
    return kStatusDone;
  }
  try {
    saveNextVersion(*file, next, fs, Backup::kKeepTheOldFile);
    out << "vrxu: " << summaryOf(changes, false) << "; "
        << SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup)
        << " holds the file as it was\n";
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindingsOrRefusal;
  }
  return kStatusDone;
}

}  // namespace vrxu

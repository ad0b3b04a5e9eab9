#include "inspect/import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/fatal_error.h"
#include "base/text.h"
#include "inspect/file_faults.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "inspect/table_text.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_folder.h"
#include "puzzles/game_state.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_record.h"
#include "puzzles/slot_count.h"
#include "records/file_lock.h"
#include "records/file_names.h"
#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

// The fields of a row: the slot's number, then its five texts.
constexpr std::size_t kTableFields = 1 + kRecordTexts;

// A row of the table that goes into a slot, with the texts it gives: each as typing
// makes it, in the table where typing leaves its bytes as they are, else in the
// import's own storage; or what the slot it names holds, where the row gives that byte
// for byte.
struct Row {
  int line = 0;                                    // in the table
  int named = 0;                                   // the slot it names; 0: none, the next free one
  int slot = 0;                                    // the slot it goes to; 0: none
  std::array<std::uint32_t, kRecordTexts> at{};    // where each typed text lies
  std::array<std::uint8_t, kRecordTexts> sizes{};  // and its length
  std::uint8_t typedApart = 0;   // bit k: text k lies in the import's storage, not the table
  std::uint8_t asHeld = 0;       // bit k: text k is what the named slot holds
  std::uint8_t typedAsHeld = 0;  // bit k: text k, typed, is what the named slot holds
  std::size_t puzzle = 0;        // a hash of the puzzle it gives, where it is to be added
  bool merged = false;           // it gives the same puzzle as an earlier row for its slot
  bool faulty = false;           // its texts have findings
};

// How to make room for `slots` slots, or why there is none.
std::string roomFor(long slots) {
  if (slots > kMaxSlots) {
    return "more than the largest slot count, " + std::to_string(kMaxSlots);
  }
  return "raise the slot count with vrxu --slots " + std::to_string(slots);
}

// The slot a number field names, 1 to `slots`; 0 for an empty field or one that names
// none, with a finding.
int slotNamed(std::string_view field, int slots, int line, Findings& findings, bool& sound) {
  const std::string_view digits = withoutOuterBlanks(field);
  if (digits.empty()) return 0;
  long value = 0;
  bool whole = digits.size() <= 9;
  for (const char c : digits) {
    whole = whole && c >= '0' && c <= '9';
    if (whole) value = value * 10 + (c - '0');
  }
  sound = sound && whole && value >= 1 && value <= slots;
  if (whole && value > slots) {
    findings.error(line, "the number \"" + std::string(field) + "\" is past the slot count, " +
                             std::to_string(slots) + ": " + roomFor(value));
    return 0;
  }
  if (!whole || value < 1) {
    findings.error(line, "the number \"" + shownText(field) +
                             "\" is not a whole number from 1 to " + std::to_string(slots) +
                             ", the slot count");
    return 0;
  }
  return static_cast<int>(value);
}

// A byte as a finding shows it: between quotes, as the table shows it.
std::string shown(char byte) { return "\"" + shownText(std::string(1, byte)) + "\""; }

// Whether each byte, once in upper case, may stand in a puzzle line, or in a clue or a
// response.
constexpr std::array<bool, 256> kFitsLine = [] {
  std::array<bool, 256> fits{};
  for (int b = 0; b < 256; ++b) {
    fits[static_cast<std::size_t>(b)] =
        kAllowedByByte[static_cast<unsigned char>(upperCaseOf(static_cast<char>(b)))];
  }
  return fits;
}();
constexpr std::array<bool, 256> kFitsText = [] {
  std::array<bool, 256> fits{};
  for (int b = 0; b < 256; ++b) {
    fits[static_cast<std::size_t>(b)] = mayStandInText(
        static_cast<std::uint8_t>(static_cast<unsigned char>(upperCaseOf(static_cast<char>(b)))));
  }
  return fits;
}();

// What each byte of a text tells, so that one look at each byte tells of the whole
// text: the bits of its bytes together.
enum : std::uint8_t { kNotPlain = 1, kLowerCase = 2, kNotInLine = 4, kNotInText = 8 };
constexpr std::array<std::uint8_t, 256> kByteTells = [] {
  std::array<std::uint8_t, 256> tells{};
  for (int b = 0; b < 256; ++b) {
    const auto at = static_cast<std::size_t>(b);
    tells[at] = static_cast<std::uint8_t>(
        (b < 32 || b > 126 ? kNotPlain : 0) | (b >= 'a' && b <= 'z' ? kLowerCase : 0) |
        (kFitsLine[at] ? 0 : kNotInLine) | (kFitsText[at] ? 0 : kNotInText));
  }
  return tells;
}();

static_assert(kFitsLine[' '] && kFitsText[' ']);

std::uint8_t tellsOf(std::string_view text) {
  std::uint8_t tells = 0;
  for (const char c : text) tells |= kByteTells[static_cast<unsigned char>(c)];
  return tells;
}

// Storage for what a row makes of its texts, kept from one row to the next.
struct RowStorage {
  std::array<std::string, kRecordTexts> converted;  // texts that were no plain ASCII
  std::array<std::string, kRecordTexts> typed;      // trimmed, in upper case
  std::array<std::string, kRecordTexts> centred;    // a puzzle line placed in nine columns
};

// Whether text k can be typed as the puzzle screen takes typing (trimmed, in upper
// case, at most 9 or 40 characters of those a line or a text may hold), with findings
// where asked and it cannot.
// `tells` is what the text's bytes tell (tellsOf).
bool typesSoundly(std::string_view given, std::uint8_t tells, std::size_t k, int line,
                  Findings* findings) {
  const bool isLine = k < kPuzzleLines;
  // (A blank fits a line and a text: the text's bytes tell at once for it trimmed.)
  if (given.size() <= lengthLimitOf(k) && (tells & (isLine ? kNotInLine : kNotInText)) == 0) {
    return true;
  }
  const std::array<bool, 256>& fits = isLine ? kFitsLine : kFitsText;
  const std::string_view kept = withoutOuterBlanks(given);
  bool allowed = true;
  for (const char c : kept) allowed &= fits[static_cast<unsigned char>(c)];
  const bool sound = allowed && kept.size() <= lengthLimitOf(k);
  if (!sound && findings != nullptr) {
    std::string refused;
    for (const char typed : kept) {
      const char c = upperCaseOf(typed);
      if (!fits[static_cast<unsigned char>(typed)] && refused.find(c) == std::string::npos) {
        refused += c;
      }
    }
    for (const char c : refused) {
      findings->error(line, std::string(kTextNames[k]) + " holds " + shown(c) + ", which " +
                                (isLine ? "a puzzle line" : "a clue or a response") +
                                " cannot take");
    }
    if (kept.size() > lengthLimitOf(k)) {
      findings->error(line, std::string(kTextNames[k]) + " is " + std::to_string(kept.size()) +
                                " characters, more than " + std::to_string(lengthLimitOf(k)));
    }
  }
  return sound;
}

// Text k as typing makes it, trimmed, in upper case, a line centred in nine columns
// (one that typing takes: typesSoundly), as `text`, in `storage`.
void typeText(std::string_view given, std::uint8_t tells, std::size_t k, std::string_view& text,
              RowStorage& storage) {
  // Already as typing makes it: no blank at either end, no a to z, and a line of nine
  // characters (which centring leaves as it is).
  if (!given.empty() && given.front() != ' ' && given.back() != ' ' &&
      (k >= kPuzzleLines || given.size() == kLineLength) && (tells & kLowerCase) == 0) {
    text = given;
    return;
  }
  std::string& typed = storage.typed[k];
  typed.assign(withoutOuterBlanks(given));
  for (char& c : typed) c = upperCaseOf(c);
  if (k < kPuzzleLines && !typed.empty() && typed.size() <= kLineLength) {
    centreLine(typed, storage.centred[k]);
    text = storage.centred[k];
  } else {
    text = typed;
  }
}

bool holdsALineEnd(std::string_view text) { return text.find('\n') != std::string_view::npos; }

// The texts of a row's fields 2 to 6 in code page 437: the table's bytes where they are
// plain ASCII, else their conversion, and what the bytes of each tell (tellsOf). False,
// with findings where asked, where a text holds a character code page 437 lacks.
bool storedTextsOf(const TableRow& row, RecordTexts& given,
                   std::array<std::uint8_t, kRecordTexts>& tells, RowStorage& storage,
                   Findings* findings) {
  bool sound = true;
  std::string problem;
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const std::string_view field = row.fields[k + 1].text;
    given[k] = {};
    tells[k] = 0;
    if (row.lastLine != row.line && holdsALineEnd(field)) {  // told of apart
      sound = false;
      continue;
    }
    tells[k] = tellsOf(field);
    if ((tells[k] & kNotPlain) == 0) {
      given[k] = field;  // the same bytes in code page 437
    } else if (std::optional<std::string> stored = storedText(field, problem)) {
      storage.converted[k] = std::move(*stored);
      given[k] = storage.converted[k];
      tells[k] = tellsOf(given[k]);
    } else {
      if (findings != nullptr) {
        findings->error(row.line, std::string(kTextNames[k]) + " holds " + problem);
      }
      sound = false;
    }
  }
  return sound;
}

std::size_t puzzleHash(const RecordTexts& texts) {
  std::size_t hash = 0;
  for (const std::string_view text : texts) {
    hash = hash * 1000003u ^ std::hash<std::string_view>()(text);
  }
  return hash;
}

// The puzzle a slot holds, as a row that gives it would type it (its texts as they
// stand where they cannot be typed).
RecordTexts typedPuzzleOf(const PuzzleFile& file, int slot, RowStorage& storage) {
  const RecordTexts held = file.texts(slot);
  RecordTexts texts;
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const std::uint8_t tells = tellsOf(held[k]);
    if (typesSoundly(held[k], tells, k, 0, nullptr)) {
      typeText(held[k], tells, k, texts[k], storage);
    } else {
      texts[k] = held[k];
    }
  }
  return texts;
}

// Where the rows' typed texts lie: the table, and the import's own storage for those
// that typing changes.
struct TypedTexts {
  std::string_view table;
  std::string apart;
};

// The texts a row gives its slot, which holds `held` (a named slot's texts where the
// row takes some as they stand).
RecordTexts textsOf(const Row& row, const TypedTexts& typed, const RecordTexts& held) {
  RecordTexts texts;
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    if ((row.asHeld >> k) & 1u) {
      texts[k] = held[k];
    } else {
      const std::string_view in = (row.typedApart >> k) & 1u ? typed.apart : typed.table;
      texts[k] = in.substr(row.at[k], row.sizes[k]);
    }
  }
  return texts;
}

// What the import does to the slots, for its summary and the dry run's lines.
struct Changes {
  std::vector<int> added;
  std::vector<int> changed;
  std::vector<int> freed;
  std::size_t skipped = 0;  // rows whose puzzle the file or an earlier row holds
  bool any() const { return !added.empty() || !changed.empty() || !freed.empty(); }
};

// The puzzles of the filled slots, for rows to add to be compared with: by the hash of
// their texts as they stand, and as a row would type them.
struct HeldPuzzles {
  std::unordered_map<std::size_t, int> asTheyStand;  // hash: slot
  std::unordered_map<std::size_t, int> typed;        // hash: slot
};

HeldPuzzles heldPuzzlesOf(const PuzzleFile& file) {
  HeldPuzzles held;
  RowStorage storage;
  for (int slot = 1; slot <= file.slots(); ++slot) {
    if (file.isFree(slot)) continue;
    held.asTheyStand.emplace(puzzleHash(file.texts(slot)), slot);
    held.typed.emplace(puzzleHash(typedPuzzleOf(file, slot, storage)), slot);
  }
  return held;
}

// The first pass: the table's rows, each checked whole (a row with a finding is left
// out). A row with a wrong number of fields has its number and the characters of
// every field checked; where every such row is one field that holds another separator,
// one finding says so.
std::vector<Row> readRows(const ImportRequest& request, const PuzzleFile& file,
                          const HeldPuzzles& held, Separator& separator, Changes& changes,
                          TypedTexts& typed, Findings& findings) {
  std::vector<Row> rows;
  // Room for a row a line at once, so that the rows are not moved as they come.
  std::size_t lines = 1;
  for (std::size_t at = request.table.find('\n'); at != std::string_view::npos;
       at = request.table.find('\n', at + 1)) {
    ++lines;
  }
  rows.reserve(lines);
  struct WrongCount {
    int line;
    std::size_t fields;
    std::optional<Separator> other;  // the separator its one field holds
  };
  std::vector<WrongCount> wrongCounts;
  RowStorage storage;
  const RecordTexts none;
  separator = separatorOf(request.table, request.separator);
  forEachTableRow(request.table, request.separator, [&](const TableRow& tableRow) {
    const int line = tableRow.line;
    // A field whose quotes are broken: the fields after it cannot be told apart.
    for (std::size_t k = 0; k < tableRow.fields.size(); ++k) {
      const TableField& field = tableRow.fields[k];
      if (!field.broken()) continue;
      const std::string name = tableRow.fields.size() == kTableFields && k > 0
                                   ? std::string(kTextNames[k - 1])
                                   : "field " + std::to_string(k + 1);
      findings.error(line,
                     "the double quotes of " + name + " are broken: " +
                         (field.quotes == TableField::Quotes::kNoClosing
                              ? std::string("it opens with a quote that no closing quote ends")
                              : std::string("bytes follow its closing quote")) +
                         " (a field in quotes ends with its closing quote right before a " +
                         separatorName(separator) +
                         " or the line's end; a quote inside it is written as "
                         "two: \"\")");
      return;
    }
    if (tableRow.fields.size() != kTableFields) {
      WrongCount wrong{line, tableRow.fields.size(), std::nullopt};
      if (tableRow.fields.size() == 1) {
        for (const Separator other : {Separator::kTab, Separator::kComma, Separator::kSemicolon}) {
          if (other != separator &&
              tableRow.fields[0].text.find(separatorChar(other)) != std::string_view::npos) {
            wrong.other = other;
            break;
          }
        }
      }
      wrongCounts.push_back(wrong);
      if (wrong.other) return;  // told of once, below
      bool numberSound = true;
      if (!request.add) {
        slotNamed(tableRow.fields[0].text, file.slots(), line, findings, numberSound);
      }
      std::string problem;
      for (std::size_t k = 1; k < tableRow.fields.size(); ++k) {
        if (!storedText(tableRow.fields[k].text, problem)) {
          findings.error(line, "field " + std::to_string(k + 1) + " holds " + problem);
        }
      }
      return;
    }
    Row row;
    row.line = line;
    bool numberSound = true;
    if (!request.add) {
      row.named = slotNamed(tableRow.fields[0].text, file.slots(), line, findings, numberSound);
    }
    // The texts: a line end in one first (a closing quote missing), then what code page
    // 437 lacks, then what typing refuses.
    bool sound = true;
    // (Only a row over several lines has a field in quotes that holds a line end.)
    for (std::size_t k = 0; tableRow.lastLine != line && k < kRecordTexts; ++k) {
      if (!holdsALineEnd(tableRow.fields[k + 1].text)) continue;
      findings.error(line, std::string(kTextNames[k]) +
                               " holds a line end (its field in quotes "
                               "runs from line " +
                               std::to_string(line) + " to line " +
                               std::to_string(tableRow.lastLine) +
                               "): a closing quote is probably missing");
      sound = false;
    }
    RecordTexts given;
    std::array<std::uint8_t, kRecordTexts> tells{};
    sound = storedTextsOf(tableRow, given, tells, storage, &findings) && sound;
    // A puzzle to add that a slot holds as it stands: skipped, however it types.
    if (request.add && sound) {
      const auto same = held.asTheyStand.find(puzzleHash(given));
      if (same != held.asTheyStand.end() && file.texts(same->second) == given) {
        findings.note(
            line, "the puzzle is already in slot " + std::to_string(same->second) + ": skipped");
        ++changes.skipped;
        return;
      }
    }
    // Each text as typing takes it, where it is not what the slot holds byte for byte.
    const RecordTexts slotHolds = row.named != 0 && sound ? file.texts(row.named) : none;
    std::uint8_t asInSlot = 0;  // bit k: text k is what slotHolds holds, byte for byte
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      if (given[k] == slotHolds[k]) asInSlot = static_cast<std::uint8_t>(asInSlot | (1u << k));
    }
    const auto isHeld = [asInSlot](std::size_t k) { return ((asInSlot >> k) & 1u) != 0; };
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      if (!isHeld(k)) sound = typesSoundly(given[k], tells[k], k, line, &findings) && sound;
    }
    const auto blank = [&](std::size_t k) {
      return isHeld(k) ? slotHolds[k].empty() : withoutOuterBlanks(given[k]).empty();
    };
    if (sound && row.named == 0 && blank(0) && blank(1) && blank(2)) {
      findings.error(line, std::string("a row ") + (request.add ? "" : "without a number ") +
                               "adds a puzzle, but its three lines are empty");
      sound = false;
    }
    // A row whose number names no slot goes nowhere; one with faults in its texts still
    // takes its slot, so that the free slots are counted as they will be once it is
    // mended.
    if (!numberSound) return;
    row.faulty = !sound;
    if (sound) {
      for (std::size_t k = 0; k < kRecordTexts; ++k) {
        if (row.named != 0 && isHeld(k)) {
          row.asHeld = static_cast<std::uint8_t>(row.asHeld | (1u << k));
          continue;
        }
        std::string_view text;
        typeText(given[k], tells[k], k, text, storage);
        // (Where typing left the text as given, it differs from the slot's, as above.)
        if (row.named != 0 && text.data() != given[k].data() && text == slotHolds[k]) {
          row.typedAsHeld = static_cast<std::uint8_t>(row.typedAsHeld | (1u << k));
        }
        row.sizes[k] = static_cast<std::uint8_t>(text.size());
        // (A text that typing changes lies in the storage, never in the table.)
        const bool inTable = text.data() == given[k].data() && liesWithin(text, typed.table);
        if (inTable) {  // as almost every text of a table stands
          row.at[k] = static_cast<std::uint32_t>(given[k].data() - typed.table.data());
          continue;
        }
        row.typedApart = static_cast<std::uint8_t>(row.typedApart | (1u << k));
        row.at[k] = static_cast<std::uint32_t>(typed.apart.size());
        typed.apart += text;
      }
      // The puzzle it gives, where it is to be compared with the file's.
      if (request.add) row.puzzle = puzzleHash(textsOf(row, typed, none));
    }
    rows.push_back(row);
  });
  // One field a row, each holding another separator: the table is separated otherwise.
  if (!wrongCounts.empty() &&
      std::all_of(wrongCounts.begin(), wrongCounts.end(), [&](const WrongCount& wrong) {
        return wrong.other && wrong.other == wrongCounts.front().other;
      })) {
    const Separator found = *wrongCounts.front().other;
    findings.error(
        wrongCounts.front().line,
        std::string("the fields are separated by ") + separatorNames(found) + ", not " +
            separatorNames(separator) +
            (request.separator ? std::string(": give --separator ") + separatorName(found)
                               : std::string(" as the table's first line has them: "
                                             "separate every line alike, or give "
                                             "--separator ") +
                                     separatorName(found)));
  } else {
    for (const WrongCount& wrong : wrongCounts) {
      if (wrong.other) {
        findings.error(wrong.line, "1 field, not 6: the line holds " +
                                       std::string(separatorNames(*wrong.other)) + ", not " +
                                       separatorNames(separator));
        continue;
      }
      findings.error(wrong.line,
                     plural(wrong.fields, "field", "fields") +
                         ", not 6 (number, line 1, line 2, line 3, clue, response, separated "
                         "by " +
                         separatorNames(separator) + ")");
    }
  }
  return rows;
}

// Whether two rows give the same puzzle.
bool samePuzzle(const Row& a, const Row& b, const TypedTexts& typed, const PuzzleFile& file) {
  const RecordTexts none;
  const auto held = [&](const Row& row) { return row.named != 0 ? file.texts(row.named) : none; };
  return textsOf(a, typed, held(a)) == textsOf(b, typed, held(b));
}

// The second pass: each row's slot, the one it names, else the next free one that no
// row names, in slot order. With --add every row takes a free slot, and a row whose
// puzzle a slot or an earlier row holds is skipped. Two rows that name one slot with
// the same puzzle are one row.
void assignSlots(std::vector<Row>& rows, const PuzzleFile& file, const ImportRequest& request,
                 const HeldPuzzles& heldPuzzles, const TypedTexts& typed, Changes& changes,
                 Findings& findings) {
  RowStorage storage;
  std::vector<int> namedAt(static_cast<std::size_t>(file.slots()) + 1, -1);  // by slot: row
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Row& row = rows[r];
    if (row.named == 0) continue;
    int& at = namedAt[static_cast<std::size_t>(row.named)];
    if (at < 0) {
      at = static_cast<int>(r);
      continue;
    }
    const Row& first = rows[static_cast<std::size_t>(at)];
    if (!row.faulty && !first.faulty && samePuzzle(row, first, typed, file)) {
      if (request.dryRun) {
        findings.tell(row.line, "slot " + std::to_string(row.named) + ": the same puzzle as line " +
                                    std::to_string(first.line) + " gives it, taken as one row");
      }
      row.merged = true;
      continue;
    }
    findings.error(row.line, "slot " + std::to_string(row.named) + " is named twice (line " +
                                 std::to_string(first.line) + " names it too)");
  }
  for (Row& row : rows) row.slot = row.merged ? 0 : row.named;

  // The puzzles that rows to add are compared with: the slots' as typed, and the
  // earlier rows' (by -1 - their place among the rows to add).
  std::unordered_map<std::size_t, int> held = heldPuzzles.typed;
  std::vector<Row*> unnamed;
  for (Row& row : rows) {
    if (row.merged || row.named != 0) continue;
    if (request.add && !row.faulty) {
      const auto same = held.find(row.puzzle);
      if (same != held.end()) {
        const int slot = same->second;
        const bool equal =
            slot > 0 ? typedPuzzleOf(file, slot, storage) == textsOf(row, typed, RecordTexts{})
                     : samePuzzle(row, *unnamed[static_cast<std::size_t>(-slot - 1)], typed, file);
        if (equal) {
          const std::string where =
              slot > 0
                  ? "slot " + std::to_string(slot)
                  : "line " + std::to_string(unnamed[static_cast<std::size_t>(-slot - 1)]->line);
          findings.note(row.line, "the puzzle is already in " + where + ": skipped");
          ++changes.skipped;
          continue;
        }
      }
      held.emplace(row.puzzle, -static_cast<int>(unnamed.size()) - 1);
    }
    unnamed.push_back(&row);
  }
  std::size_t free = 0;
  for (int slot = 1; slot <= file.slots(); ++slot) {
    if (namedAt[static_cast<std::size_t>(slot)] >= 0 || !file.isFree(slot)) continue;
    if (free < unnamed.size()) unnamed[free]->slot = slot;
    ++free;
  }
  if (unnamed.size() > free) {
    const std::size_t more = unnamed.size() - free;
    findings.error(unnamed[free]->line,
                   plural(unnamed.size(), request.add ? "row to add" : "row without a number",
                          request.add ? "rows to add" : "rows without a number") +
                       ", but only " + plural(free, "free slot", "free slots") +
                       " to take them: " + roomFor(static_cast<long>(file.slots() + more)));
  }
}

// What a row gives its slot: its texts, or the blank record where its three lines are
// empty (the slot freed whole).
// (`held`: what the slot holds.)
RecordTexts newTextsOf(const Row& row, const TypedTexts& typed, const RecordTexts& held) {
  const RecordTexts texts = textsOf(row, typed, held);
  if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return RecordTexts{};
  return texts;
}

// The third pass: what each row makes of its slot, in the next version of the file,
// whose new lines are made as it is written (newTextsOf).
void applyRows(const std::vector<Row>& rows, const PuzzleFile& file, const TypedTexts& typed,
               NextVersion& next, Changes& changes, Findings& findings, bool dryRun) {
  std::string told;  // a dry run's line for a row, its room kept from one to the next
  if (dryRun) findings.reserve(rows.size());
  for (const Row& row : rows) {
    if (row.slot == 0) continue;
    const RecordTexts held = file.texts(row.slot);
    const RecordTexts texts = newTextsOf(row, typed, held);
    const bool wasFree = file.isFree(row.slot);
    const bool isFree = texts[0].empty() && texts[1].empty() && texts[2].empty();
    // Whether the slot stays as it is: for a row that names its slot and gives it a
    // puzzle, known from the reading, which compared each text with the slot's.
    const bool unchanged = row.named != 0 && !isFree
                               ? (row.asHeld | row.typedAsHeld) == (1u << kRecordTexts) - 1
                               : texts == held;
    const char* what = nullptr;
    if (unchanged) {
      next.keepWhole(row.slot);  // kept whole, not cut as records no row names are
      what = "unchanged";
    } else {
      next.markChanged(row.slot);
      if (wasFree && !isFree) {
        changes.added.push_back(row.slot);
        what = "added";
      } else if (!wasFree && isFree) {
        changes.freed.push_back(row.slot);
        what = "freed";
      } else {
        changes.changed.push_back(row.slot);
        what = "changed";
      }
    }
    if (dryRun) {
      told = "slot ";
      told += std::to_string(row.slot);
      told += ": ";
      told += what;
      findings.tell(row.line, told);
    }
  }
}

// "3 to 14", "5, 9", "1 to 3, 7"; after six of them, "and 812 more".
std::string slotList(std::vector<int> slots) {
  constexpr int kShown = 6;
  if (!std::is_sorted(slots.begin(), slots.end())) std::sort(slots.begin(), slots.end());
  std::string text;
  int pieces = 0;
  for (std::size_t i = 0; i < slots.size();) {
    if (pieces == kShown) {
      text += " and " + std::to_string(slots.size() - i) + " more";
      break;
    }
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
    ++pieces;
  }
  return text;
}

// "12 puzzles added (slots 3 to 14), 2 changed (5, 9), 1 freed (17), 2 skipped (already
// in the file)".
std::string rowsSummary(const Changes& changes, bool dryRun) {
  struct Part {
    const std::vector<int>& slots;
    const char* done;
    const char* toDo;
  };
  const Part parts[] = {{changes.added, "added", "to add"},
                        {changes.changed, "changed", "to change"},
                        {changes.freed, "freed", "to free"}};
  std::string text;
  for (const Part& part : parts) {
    if (part.slots.empty()) continue;
    const bool first = text.empty();
    const bool one = part.slots.size() == 1;
    if (!first) text += ", ";
    text += std::to_string(part.slots.size());
    if (first) text += one ? " puzzle" : " puzzles";
    text += std::string(" ") + (dryRun ? part.toDo : part.done) + " (";
    if (first) text += one ? "slot " : "slots ";
    text += slotList(part.slots) + ")";
  }
  if (changes.skipped > 0) {
    text += ", " + std::to_string(changes.skipped) + (dryRun ? " to skip" : " skipped") +
            " (already in the file)";
  }
  return text;
}

// What the rewrite does besides the rows: records it writes otherwise than the file
// holds them, blank records for slots the file lacks, and what it drops.
std::string othersSummary(const PuzzleFile& file, const NextVersion& next, const Changes& changes,
                          bool dryRun) {
  std::vector<bool> changed(static_cast<std::size_t>(file.slots()) + 1);  // by slot
  for (const std::vector<int>* slots : {&changes.added, &changes.changed, &changes.freed}) {
    for (const int slot : *slots) changed[static_cast<std::size_t>(slot)] = true;
  }
  std::vector<int> rewritten;
  std::vector<int> blank;
  for (int slot = 1; slot <= file.slots(); ++slot) {
    if (changed[static_cast<std::size_t>(slot)]) continue;
    if (slot > file.records()) {
      blank.push_back(slot);
    } else if (!file.isAsWritten(slot) ||
               (!file.record(slot).withinLimits && !next.keepsWhole(slot))) {
      rewritten.push_back(slot);
    }
  }
  std::string text;
  if (!rewritten.empty()) {
    text += "; " + plural(rewritten.size(), "other record", "other records") +
            (dryRun ? " to be rewritten" : " rewritten") + " as the editor writes them (" +
            (rewritten.size() == 1 ? "slot " : "slots ") + slotList(rewritten) + ")";
  }
  if (!blank.empty()) {
    text += "; " + plural(blank.size(), "blank record", "blank records") +
            (dryRun ? " to add" : " added") + " for slots the file lacked (" + slotList(blank) +
            ")";
  }
  for (const FileFault& fault : file.faults()) {
    const char* dropped = nullptr;
    switch (fault.kind) {
      case FileFault::Kind::kBeyondSlotCount:
        dropped = "the records past the slot count";
        break;
      case FileFault::Kind::kDataAfterEnd:
        dropped = "the bytes after the end of data (a Ctrl-Z)";
        break;
      case FileFault::Kind::kBlankLines:
        dropped = "blank lines";
        break;
      case FileFault::Kind::kZeroBytes:
        dropped = "zero bytes";
        break;
      default:
        break;
    }
    if (dropped != nullptr && text.find(dropped) == std::string::npos) {
      text += std::string("; ") + dropped + (dryRun ? " to be dropped" : " dropped");
    }
  }
  return text;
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
  bool editorRunning = false;
  try {
    folder.emplace(fs, kPuzzleFile);  // the game folder, as takeGameFolder takes it
    removeWhatAKilledEditorLeft(fs);
  } catch (const FolderInUse& inUse) {
    if (!request.dryRun) {
      err << "vrxu: " << inUse.what() << '\n';
      return kStatusFindingsOrRefusal;
    }
    editorRunning = true;  // a dry run only reads
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusUsageOrIoError;
  }
  int status = kStatusDone;
  const std::optional<PuzzleFile> file = puzzleFileToImportInto(fs, out, err, status);
  if (!file) return status;

  Findings findings(request.tableName);
  Separator separator = Separator::kTab;
  Changes changes;
  const HeldPuzzles held = request.add ? heldPuzzlesOf(*file) : HeldPuzzles();
  TypedTexts typed;  // the rows' texts as typing makes them
  typed.table = request.table;
  std::vector<Row> rows = readRows(request, *file, held, separator, changes, typed, findings);
  assignSlots(rows, *file, request, held, typed, changes, findings);
  NextVersion next;
  if (findings.errors() == 0)
    applyRows(rows, *file, typed, next, changes, findings, request.dryRun);
  findings.printTo(out);
  if (findings.errors() > 0) {
    printTally(out, {&findings});
    return kStatusFindingsOrRefusal;
  }
  const char* const running =
      "vrxu: another editor is working in this game folder: it may change ZAZADE.DAT first\n";
  if (!changes.any()) {
    out << "vrxu: the table changes nothing";
    if (changes.skipped > 0) {
      out << " (" << plural(changes.skipped, "row", "rows") << " skipped: already in the file)";
    }
    out << ": " << kPuzzleFile << " stays as it is\n";
    if (editorRunning) out << running;
    return kStatusDone;
  }
  const std::string others = othersSummary(*file, next, changes, request.dryRun);
  if (request.dryRun) {
    out << "vrxu: " << rowsSummary(changes, true) << others << "; nothing written (--dry-run)\n";
    if (editorRunning) out << running;
    return kStatusDone;
  }
  try {
    std::vector<const Row*> rowOf(static_cast<std::size_t>(file->slots()) + 1);  // by slot
    for (const Row& row : rows) {
      if (row.slot != 0) rowOf[static_cast<std::size_t>(row.slot)] = &row;
    }
    saveNextVersion(*file, next, fs, Backup::kKeepTheOldFile, [&](int slot) {
      return newTextsOf(*rowOf[static_cast<std::size_t>(slot)], typed, file->texts(slot));
    });
    out << "vrxu: " << rowsSummary(changes, false) << others << "; "
        << SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup)
        << " holds the file as it was\n";
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindingsOrRefusal;
  }
  return kStatusDone;
}

}  // namespace vrxu

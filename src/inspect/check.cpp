#include "inspect/check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "base/text.h"
#include "inspect/file_faults.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_state.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "records/file_bytes.h"
#include "records/file_names.h"
#include "records/game_files.h"
#include "records/help_record.h"
#include "records/record_line.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

namespace {

// A text as a finding shows it: between double quotes, bytes other than printable
// ASCII as \xNN.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    }
  }
  return shown + "\"";
}

// "line 1", "line 1 and the clue", "line 1, line 3 and the clue".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// A failure as a finding tells it: the message, and what the screen leaves out.
std::string told(const FatalError& error) {
  return error.detail().empty() ? error.message() : error.message() + ": " + error.detail();
}

// How a line of bytes ends: nothing when it ends with CR LF.
std::optional<std::string> oddLineEnd(std::string_view bytes) {
  if (bytes.ends_with("\r\n")) return std::nullopt;
  if (bytes.ends_with('\n')) return std::string("LF alone");
  if (bytes.ends_with('\r')) return std::string("CR alone");
  return std::string("no line end");
}

// The Ctrl-Z that ends a file's data early, and zero bytes, which the reader drops:
// worded as the same faults of the puzzle file are.
void checkBytes(std::string_view bytes, const LineNumbers& lines, Findings& findings) {
  const auto warn = [&](FileFault::Kind kind, std::size_t at, std::size_t count) {
    const int line = lines.of(at);
    findings.warning(line, faultFinding(FileFault{kind, line, line, 0, count}, 0, {}));
  };
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  const std::size_t zeros =
      static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + end, '\0'));
  if (zeros > 0) warn(FileFault::Kind::kZeroBytes, bytes.find('\0'), zeros);
  if (end < bytes.size() && !onlyBlanksAndLineEnds(bytes.substr(end + 1))) {
    warn(FileFault::Kind::kDataAfterEnd, end, bytes.size() - end);
  } else if (end < bytes.size()) {
    warn(FileFault::Kind::kEndAfterData, end, 0);
  }
}

// ---- USED.DAT ------------------------------------------------------------------

constexpr std::array<const char*, 7> kGameStateValues = {
    "the first value",  "the user puzzle position, its second value",
    "the third value",  "the slot count, its fourth value",
    "the fifth value",  "the sixth value",
    "the seventh value"};

// Why the editor's rewrite of USED.DAT differs from the file: each difference found
// between the values as read and the bytes that hold them.
void explainGameState(std::string_view bytes, Findings& findings) {
  const int before = findings.count();
  RecordReader reader(bytes, kGameStateFile);
  reader.startRecord();
  int firstLine = 0;
  int lastLine = 0;
  for (std::size_t k = 0; k < kGameStateValues.size(); ++k) {
    const int line = reader.nextFieldLine();
    firstLine = firstLine == 0 ? line : firstLine;
    lastLine = line;
    if (k == 2) {
      reader.skipText();
      continue;
    }
    std::string_view fieldBytes;
    const float value = reader.readNumber(&fieldBytes);
    const std::string field(fieldBytes);
    const std::string written = numberText(value);
    if (!holdsOneNumber(field)) {
      findings.warning(line, std::string(kGameStateValues[k]) + " is " + quoted(field) +
                                 ", not a number: written as " + written);
    } else if (field != written) {
      findings.warning(line, std::string(kGameStateValues[k]) + " is written " + quoted(field) +
                                 ": written as " + written);
    }
  }
  if (firstLine != lastLine) {
    findings.warning(firstLine, "the seven values stand on lines " + std::to_string(firstLine) +
                                    " to " + std::to_string(lastLine) + ": written on one line");
  }
  const std::size_t end = reader.position();
  if (!onlyBlanksAndLineEnds(bytes.substr(std::min(end, bytes.size())))) {
    findings.warning(reader.nextFieldLine(),
                     "what follows the seventh value is dropped when the editor writes the file");
  } else if (const std::optional<std::string> ending = oddLineEnd(bytes.substr(0, end))) {
    findings.warning(lastLine, "the line is ended by " + *ending + ": written with CR LF");
  }
  if (findings.count() == before) {
    findings.warning(firstLine,
                     "not in the form the editor writes (blanks around the values, "
                     "texts without quotes): rewritten");
  }
}

// The slot count of USED.DAT when the editor takes it; what the next run stops at or
// changes goes to `findings`.
std::optional<SlotCount> checkGameState(std::string_view bytes, Findings& findings) {
  const LineNumbers lines(bytes);
  GameState state;
  try {
    state = gameStateOf(bytes);
  } catch (const FatalError& error) {
    findings.error(error.line() > 0 ? error.line() : 1,
                   told(error) + ": the editor stops at start");
    return std::nullopt;
  }
  StringSink sink;
  RecordWriter writer(sink);
  writeGameState(writer, state);
  writer.flush();
  const std::string& rewritten = sink.bytes;
  if (rewritten != bytes) {
    checkBytes(bytes, lines, findings);
    const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
    const std::string_view data = bytes.substr(0, end);
    if (data.find('\0') == std::string_view::npos && data != rewritten) {
      explainGameState(data, findings);
    }
  }
  return state.slotCount;
}

// ---- ZAZADE.DAT ----------------------------------------------------------------

// Why the next run writes record `slot` otherwise than the file holds it: `walked` and
// `carried` are its line as a run writes it in either case.
void explainRecord(const PuzzleFile& file, int slot, int firstLine, int lastLine,
                   std::string_view lastLineBytes, std::string_view walked,
                   std::string_view carried, Findings& findings) {
  const int before = findings.count();
  const PuzzleRecord read = file.values(slot);
  const PuzzleRecord walkedValues = recordOfLine(walked);
  const PuzzleRecord carriedValues = recordOfLine(carried);
  const auto readTexts = textsOf(read);
  const auto walkedTexts = textsOf(walkedValues);
  const auto carriedTexts = textsOf(carriedValues);
  std::vector<std::string> lowerCase;
  std::vector<std::string> quotes;
  for (std::size_t k = 0; k < readTexts.size(); ++k) {
    const std::string& text = *readTexts[k];
    if (hasLowerCase(text)) lowerCase.push_back(kTextNames[k]);
    if (text.find('"') != std::string::npos) quotes.push_back(kTextNames[k]);
    const std::size_t limit = lengthLimitOf(k);
    const bool cutWalked = walkedTexts[k]->size() < text.size();
    const bool cutCarried = carriedTexts[k]->size() < text.size();
    const std::string what =
        std::string(kTextNames[k]) + " is " + std::to_string(text.size()) + " characters: ";
    if (cutWalked) {
      findings.warning(firstLine, what + "cut to " + std::to_string(limit) + " at the next run");
    } else if (cutCarried) {
      findings.warning(firstLine, what + "kept whole by a run that walks past slot " +
                                      std::to_string(slot) + ", cut to " + std::to_string(limit) +
                                      " when a run carries it over after an n");
    }
  }
  if (!lowerCase.empty()) {
    findings.warning(firstLine,
                     "lower-case letters in " + listed(lowerCase) + ": written in upper case");
  }
  if (!quotes.empty()) {
    findings.warning(firstLine, listed(quotes) + (quotes.size() == 1 ? " holds" : " hold") +
                                    " a double quote, which a text cannot carry: written as an "
                                    "apostrophe");
  }
  const std::string number = numberText(read.number);
  const std::string numberField = file.field(slot, kNumberField);
  if (numberField != number) {
    findings.warning(firstLine, "the number is written " + quoted(numberField) + ": read as " +
                                    number + " and written so");
  }
  const std::string trailing = file.field(slot, kTrailingField);
  if (!trailing.empty()) {
    findings.warning(firstLine, "the trailing text " + quoted(trailing) + " is written empty");
  }
  if (firstLine != lastLine) {
    findings.warning(firstLine, "the record stands on lines " + std::to_string(firstLine) + " to " +
                                    std::to_string(lastLine) + ": written on one line");
  } else if (const std::optional<std::string> ending = oddLineEnd(lastLineBytes)) {
    findings.warning(firstLine, "the record is ended by " + *ending + ": written with CR LF");
  }
  if (findings.count() == before) {
    findings.warning(firstLine,
                     "not in the form the editor writes (texts without quotes, blanks "
                     "around fields): rewritten");
  }
}

// What a player should know of a record that the next run keeps as it is.
void noteRecord(int slot, const PuzzleRecord& record, float slotCount, int slots, int line,
                Findings& findings) {
  const auto texts = textsOf(record);
  if (isEmpty(record) && (!record.clue.empty() || !record.response.empty())) {
    findings.note(line, "slot " + std::to_string(slot) +
                            " is free (its three lines are empty) but holds a clue or a "
                            "response: the game counts it as free, and an add run offers it");
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string& text = *texts[k];
    std::string odd;
    for (const char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      const bool fits = k < kPuzzleLines ? isAllowedCharacter(upperCaseOf(c)) || c == ' '
                                         : mayStandInText(byte) || c == '"';
      if (!fits && odd.find(c) == std::string::npos) odd += c;
    }
    if (!odd.empty()) {
      findings.note(line, std::string(kTextNames[k]) + " holds " + quoted(odd) + ", which " +
                              (k < kPuzzleLines ? "no key of a puzzle line"
                                                : "no key of a clue or a response") +
                              " can type: shown as stored, kept unless retyped");
    }
  }
  if (record.number != static_cast<float>(slot)) {
    std::string what = "the record carries the number " + numberText(record.number) + ", not " +
                       std::to_string(slot) + ": the puzzle screen shows it";
    if (record.number == slotCount && slot < slots) {
      what += ", and a run ends after it (the slots after it are carried over)";
    }
    findings.note(line, what);
  }
}

// Whether a record's bytes hold nothing a note could be about: only the characters a
// puzzle line takes (in either case), and the double quotes and commas of its form.
// Its CR LF is left off: a line end anywhere else may lie in a text.
bool plainRecord(std::string_view bytes) {
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c) {
      plain[static_cast<std::size_t>(c)] =
          isAllowedCharacter(upperCaseOf(static_cast<char>(c))) || c == '"';
    }
    return plain;
  }();
  if (bytes.ends_with("\r\n")) bytes.remove_suffix(2);
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return kPlain[static_cast<unsigned char>(c)]; });
}

// The faults the parser found: what shifts the records (errors), and what the next run
// drops or adds (warnings). Without a slot count, nothing is said of how the records
// fit the slots.
void findFaults(const PuzzleFile& file, bool slotCountKnown, const std::string& backup,
                Findings& findings) {
  for (const FileFault& fault : file.faults()) {
    const bool aboutTheSlots = fault.kind == FileFault::Kind::kBeyondSlotCount ||
                               fault.kind == FileFault::Kind::kMissingRecords;
    if (aboutTheSlots && !slotCountKnown) continue;
    if (fault.shifts()) {
      findings.error(fault.line, faultFinding(fault, file.slots(), backup));
    } else {
      findings.warning(fault.line, faultFinding(fault, file.slots(), backup));
    }
  }
  if (const std::optional<FatalError>& failure = file.failure()) {
    findings.error(failure->line() > 0 ? failure->line() : 1,
                   told(*failure) + (file.shift() != nullptr
                                         ? std::string(": the record cannot be read")
                                         : ": the next run stops with this report before the "
                                           "first puzzle"));
  }
}

// Record by record: what the next run writes otherwise than the file holds it (in the
// two ways a run can treat a record: walked past, or carried over after an n, by the
// run's own code), and what a player should know of it.
void explainRecords(const PuzzleFile& file, std::optional<SlotCount> slotCount,
                    Findings& findings) {
  if (file.failure()) return;  // no run takes the file: no forecast
  // The records whose line the parser found out of shape: their fields say nothing.
  std::vector<bool> outOfShape(static_cast<std::size_t>(file.records()) + 1);
  for (const FileFault& fault : file.faults()) {
    if (fault.kind == FileFault::Kind::kQuoteMissing ||
        fault.kind == FileFault::Kind::kNotOneRecord) {
      outOfShape[static_cast<std::size_t>(fault.slot)] = true;
    }
  }
  // A run walks past the records up to the one whose number equals the slot count and
  // carries the rest over; no run carries slot 1 over (a change run shows it before its
  // first question, and an add run walks past it or fills it).
  int endOfWalk = file.records();
  for (int slot = 1; slot <= file.records(); ++slot) {
    if (file.number(slot) == file.slotCount().value()) {
      endOfWalk = slot;
      break;
    }
  }
  NextVersion walkedPast;
  walkedPast.walkPast(endOfWalk);
  NextVersion carriedOver;
  carriedOver.walkPast(1);
  std::optional<LineNumbers> counted;
  std::string walked;
  std::string carried;
  for (int slot = 1; slot <= file.records(); ++slot) {
    if (outOfShape[static_cast<std::size_t>(slot)]) continue;
    const std::string_view record = file.bytesOf(slot);
    walked.clear();
    carried.clear();
    appendNextLine(file, walkedPast, slot, walked);
    appendNextLine(file, carriedOver, slot, carried);
    const bool asForetold = walked == record && carried == record;
    const bool noted =
        !plainRecord(record) || file.isFree(slot) || file.number(slot) != static_cast<float>(slot);
    if (asForetold && !noted) continue;  // the common case, at once
    if (!counted) counted.emplace(file.bytes().view());
    const LineNumbers& lines = *counted;
    const SlotRecord extent = file.record(slot);
    const int firstLine = lines.of(extent.first);
    const int lastLine = lines.of(extent.end > extent.first ? extent.end - 1 : extent.first);
    if (!asForetold) {
      const std::string_view bytes = file.bytes().view();
      explainRecord(
          file, slot, firstLine, lastLine,
          bytes.substr(lines.startOf(lastLine), lines.endOf(lastLine) - lines.startOf(lastLine)),
          walked, carried, findings);
    }
    if (noted) {
      noteRecord(slot, file.values(slot), slotCount ? slotCount->value() : -1, file.slots(),
                 firstLine, findings);
    }
  }
}

void checkPuzzles(FileBytes bytes, std::optional<SlotCount> slotCount, const std::string& backup,
                  Findings& findings) {
  const PuzzleFile file(std::move(bytes), slotCount.value_or(SlotCount::of(kMaxSlots)));
  findFaults(file, slotCount.has_value(), backup, findings);
  explainRecords(file, slotCount, findings);
}

// ---- VRXHU.DAT -----------------------------------------------------------------

void checkHelp(std::string_view bytes, Findings& findings) {
  RecordReader reader(bytes, kHelpFile);
  try {
    while (!reader.atEnd()) readHelpRecord(reader);
  } catch (const FatalError& error) {
    findings.error(error.line() > 0 ? error.line() : 1,
                   told(error) + ": the help stops with this report");
  }
}

}  // namespace

int checkGameFolder(FileSystem& fs, std::ostream& out, std::ostream& err) {
  bool unreadable = false;
  auto readOrSay = [&](const char* name) -> std::optional<FileBytes> {
    try {
      return readWholeFile(fs, name);
    } catch (const FatalError& error) {
      err << errorLine(error.inFile(findFileName(fs, name))) << '\n';
      unreadable = true;
      return std::nullopt;
    }
  };
  Findings state(findFileName(fs, kGameStateFile));
  Findings puzzles(findFileName(fs, kPuzzleFile));
  Findings help(findFileName(fs, kHelpFile));
  std::optional<SlotCount> slotCount;
  if (std::optional<FileBytes> bytes = readOrSay(kGameStateFile)) {
    slotCount = checkGameState(bytes->view(), state);
  }
  if (std::optional<FileBytes> bytes = readOrSay(kPuzzleFile)) {
    checkPuzzles(std::move(*bytes), slotCount, backupToRestore(fs), puzzles);
  }
  if (std::optional<FileBytes> bytes = readOrSay(kHelpFile)) checkHelp(bytes->view(), help);
  const std::vector<const Findings*> files = {&state, &puzzles, &help};
  for (const Findings* findings : files) findings->printTo(out);
  printTally(out, files);
  if (unreadable) return kStatusUsageOrIoError;
  const int found = state.count() + puzzles.count() + help.count();
  return found > 0 ? kStatusFindingsOrRefusal : kStatusDone;
}

}  // namespace vrxu

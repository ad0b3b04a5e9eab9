#include "inspect/check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "base/text.h"
#include "console/console.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_files.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"
#include "records/file_names.h"
#include "records/record_reader.h"

namespace vrxu {

namespace {

// Line numbers of byte offsets: a line break is CR LF, a lone CR or a lone LF.
class LineNumbers {
 public:
  explicit LineNumbers(std::string_view bytes) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      if (bytes[i] == '\r' || bytes[i] == '\n') starts_.push_back(i + 1);
    }
  }
  int of(std::size_t offset) const {
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                            starts_.begin());
  }

 private:
  std::vector<std::size_t> starts_;
};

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

// The findings of one file, each a line FILE:LINE: what.
class Findings {
 public:
  Findings(std::ostream& out, std::string file) : out_(out), file_(std::move(file)) {}
  void add(int line, const std::string& what) {
    out_ << file_ << ':' << line << ": " << what << '\n';
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::ostream& out_;
  std::string file_;
  int count_ = 0;
};

// The three files and what checking them found.
struct Outcome {
  bool unreadable = false;
  int findings = 0;
};

// The file's bytes, or a line that names it and says why there are none.
std::optional<FileBytes> readOrSay(FileSystem& fs, const char* name, std::ostream& out,
                                   Outcome& outcome) {
  try {
    return readWholeFile(fs, name);
  } catch (const FatalError& error) {
    out << findFileName(fs, name) << ": " << error.message() << '\n';
    outcome.unreadable = true;
    return std::nullopt;
  }
}

// The codes that act on the screen when a text is shown, which a clue or a response
// refuses: the console's controls but Tab and Enter, which end a field instead.
bool actsOnTheScreen(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return isControlCode(byte) && byte != '\t' && byte != '\r';
}

// The slot count of USED.DAT, when it is one the editor takes; what is wrong with the
// file goes to `findings`.
std::optional<int> checkGameState(std::string_view bytes, Findings& findings) {
  const LineNumbers lines(bytes);
  RecordReader reader(bytes, kGameStateFile);
  static const char* const kNames[] = {"the first value",
                                       "the user puzzle position, its second value,",
                                       "",
                                       "the slot count, its fourth value,",
                                       "the fifth value",
                                       "the sixth value",
                                       "the seventh value"};
  std::optional<float> slotCount;
  bool slotCountIsNumber = false;
  try {
    for (int k = 0; k < 7; ++k) {
      const int line = lines.of(reader.position());
      if (k == 2) {
        reader.skipText();
        continue;
      }
      std::string field;
      const float value = reader.readNumber(&field);
      if (k == 3) {
        slotCount = value;
        slotCountIsNumber = holdsOneNumber(field);
      }
      if (!holdsOneNumber(field)) {
        findings.add(line, std::string(kNames[k]) + " is " + quoted(field) + ", not a number" +
                               (k == 3 ? ": the editor stops at start (Subscript out of range)"
                                       : ": it is written back as 0"));
      }
    }
  } catch (const FatalError& error) {
    findings.add(lines.of(reader.position()),
                 error.message() + " before the seventh value: the editor stops at start");
    return std::nullopt;
  }
  if (!reader.atEnd()) {
    findings.add(lines.of(reader.position()),
                 "what follows the seventh value is dropped when the editor writes the file");
  }
  if (!slotCountIsNumber) return std::nullopt;
  try {
    return slotsFor(*slotCount);
  } catch (const FatalError&) {
    findings.add(1, "the slot count " + numberText(*slotCount) +
                        " is out of range (0 to 16383): the editor stops at start "
                        "(Subscript out of range)");
    return std::nullopt;
  }
}

// What the next run does with one record of ZAZADE.DAT, the `slot`-th, as findings.
void checkRecord(const PuzzleRecord& record, const std::string& numberField,
                 const std::string& trailing, std::string_view lineBytes, bool inWrittenForm,
                 int slot, int line, Findings& all) {
  // Each finding names the slot: fields that run over lines make lines and slots differ.
  struct OfSlot {
    Findings& findings;
    std::string prefix;
    int count() const { return findings.count(); }
    void add(int at, const std::string& what) { findings.add(at, prefix + what); }
  } findings{all, "slot " + std::to_string(slot) + ": "};
  const int before = findings.count();
  const struct {
    const char* name;
    const std::string& text;
    bool isLine;
  } texts[] = {{"line 1", record.line1, true},
               {"line 2", record.line2, true},
               {"line 3", record.line3, true},
               {"the clue", record.clue, false},
               {"the response", record.response, false}};
  std::string lowerCase;
  for (const auto& text : texts) {
    const std::size_t limit = text.isLine ? kLineLength : kTextLength;
    if (text.text.size() > limit) {
      findings.add(line, std::string(text.name) + " is " + std::to_string(text.text.size()) +
                             " characters: cut to " + std::to_string(limit) +
                             " when it is carried over");
    }
    if (text.isLine) {
      std::string refused;
      for (const char c : text.text) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!isAllowedCharacter(upper) && refused.find(c) == std::string::npos) refused += c;
      }
      if (!refused.empty()) {
        findings.add(line, std::string(text.name) + " holds " + quoted(refused) +
                               ", which a puzzle line cannot take");
      }
    }
    if (text.text.find('"') != std::string::npos) {
      findings.add(line, std::string(text.name) +
                             " holds a double quote, which a text cannot carry: written as an "
                             "apostrophe");
    }
    if (std::any_of(text.text.begin(), text.text.end(), actsOnTheScreen)) {
      findings.add(line, std::string(text.name) +
                             " holds control codes that act on the screen: shown as glyphs, "
                             "and no key types them");
    }
    if (hasLowerCase(text.text))
      lowerCase += (lowerCase.empty() ? "" : ", ") + std::string(text.name);
  }
  if (!lowerCase.empty()) {
    findings.add(line, "lower-case letters in " + lowerCase + ": written in upper case");
  }
  if (!holdsOneNumber(numberField)) {
    findings.add(line, "the number is " + quoted(numberField) + ", not a number: written as 0");
  } else if (numberText(record.number) != numberField) {
    findings.add(line, "the number is written " + quoted(numberField) + ": written as " +
                           numberText(record.number));
  }
  if (record.number != static_cast<float>(slot)) {
    findings.add(line, "the record carries the number " + numberText(record.number));
  }
  if (!trailing.empty()) {
    findings.add(line, "a trailing text " + quoted(trailing) + ": written empty");
  }
  if (!lineBytes.ends_with("\r\n")) {
    findings.add(line, "the record is not ended by CR LF: rewritten as one line that is");
  } else if (!inWrittenForm && findings.count() == before) {
    findings.add(line,
                 "not in the form the editor writes (fields over several lines, texts without "
                 "quotes, blanks around fields): rewritten");
  }
}

void checkPuzzles(std::string_view bytes, std::optional<int> slots, Findings& findings) {
  const LineNumbers lines(bytes);
  if (const std::size_t end = bytes.find('\x1a'); end != std::string_view::npos) {
    findings.add(lines.of(end), "a Ctrl-Z ends the data here: the " +
                                    std::to_string(bytes.size() - end) +
                                    " bytes from it on are dropped at the next run");
  }
  RecordReader reader(bytes, kPuzzleFile);
  int slot = 1;
  for (; !reader.atEnd(); ++slot) {
    const std::size_t start = reader.position();
    // The record's line is where its first field begins.
    const std::size_t first = bytes.find_first_not_of(" \r\n", start);
    const int line = lines.of(first == std::string_view::npos ? start : first);
    if (slots && slot > *slots) {
      findings.add(line, "beyond the last of the " + std::to_string(*slots) +
                             " slots: everything from here on is dropped at the next run");
      return;
    }
    PuzzleRecord record;
    std::string numberField;
    std::string trailing;
    try {
      reader.startRecord();
      reader.readText(record.line1);
      reader.readText(record.line2);
      reader.readText(record.line3);
      reader.readText(record.clue);
      reader.readText(record.response);
      record.number = reader.readNumber(&numberField);
      reader.readText(trailing);
    } catch (const FatalError& error) {
      findings.add(line, error.message() + ": the next run stops with this report");
      return;
    }
    checkRecord(record, numberField, trailing, bytes.substr(start, reader.position() - start),
                !reader.recordLine(TextCase::kAsGiven).empty(), slot, line, findings);
  }
  const int records = slot - 1;
  if (slots && records < *slots) {
    findings.add(lines.of(bytes.size()),
                 std::to_string(records) + " records for " + std::to_string(*slots) +
                     " slots: slots " + std::to_string(records + 1) + " to " +
                     std::to_string(*slots) + " get blank records at the next run");
  }
}

void checkHelp(std::string_view bytes, Findings& findings) {
  const LineNumbers lines(bytes);
  RecordReader reader(bytes, kHelpFile);
  while (!reader.atEnd()) {
    const std::size_t start = reader.position();
    try {
      reader.readNumber();
      reader.skipText();
    } catch (const FatalError& error) {
      findings.add(lines.of(start), error.message() + ": the help stops with this report");
      return;
    }
  }
}

}  // namespace

int checkGameFolder(FileSystem& fs, std::ostream& out) {
  Outcome outcome;
  std::optional<int> slots;
  if (const auto bytes = readOrSay(fs, kGameStateFile, out, outcome)) {
    Findings findings(out, findFileName(fs, kGameStateFile));
    slots = checkGameState(bytes->view(), findings);
    outcome.findings += findings.count();
  }
  if (const auto bytes = readOrSay(fs, kPuzzleFile, out, outcome)) {
    Findings findings(out, findFileName(fs, kPuzzleFile));
    checkPuzzles(bytes->view(), slots, findings);
    outcome.findings += findings.count();
  }
  if (const auto bytes = readOrSay(fs, kHelpFile, out, outcome)) {
    Findings findings(out, findFileName(fs, kHelpFile));
    checkHelp(bytes->view(), findings);
    outcome.findings += findings.count();
  }
  if (outcome.unreadable) return kCheckedUnreadable;
  return outcome.findings > 0 ? kCheckedFindings : kCheckedClean;
}

}  // namespace vrxu

#include "inspect/table_reader.h"

#include <algorithm>
#include <array>
#include <deque>

#include "base/text.h"

namespace vrxu {

namespace {

// What each separator is, and how messages and --separator name it.
struct SeparatorNames {
  Separator separator;
  char c;
  const char* name;
  const char* names;
};
constexpr std::array<SeparatorNames, 3> kSeparators = {{
    {Separator::kTab, '\t', "tab", "tabs"},
    {Separator::kComma, ',', "comma", "commas"},
    {Separator::kSemicolon, ';', "semicolon", "semicolons"},
}};

static_assert(kSeparators[static_cast<std::size_t>(Separator::kTab)].c == '\t' &&
              kSeparators[static_cast<std::size_t>(Separator::kComma)].c == ',' &&
              kSeparators[static_cast<std::size_t>(Separator::kSemicolon)].c == ';');

const SeparatorNames& namesOf(Separator separator) {
  return kSeparators[static_cast<std::size_t>(separator)];
}

}  // namespace

char separatorChar(Separator separator) { return namesOf(separator).c; }
const char* separatorNames(Separator separator) { return namesOf(separator).names; }
const char* separatorName(Separator separator) { return namesOf(separator).name; }

std::optional<Separator> separatorNamed(std::string_view name) {
  for (const SeparatorNames& known : kSeparators) {
    if (name == known.name) return known.separator;
  }
  return std::nullopt;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNone = std::string_view::npos;

std::string_view withoutByteOrderMark(std::string_view table) {
  return table.starts_with(kByteOrderMark) ? table.substr(kByteOrderMark.size()) : table;
}

// Where the line that holds `at` ends: at its LF, or at the end of the table.
std::size_t lineEndFrom(std::string_view table, std::size_t at) {
  return std::min(table.find('\n', at), table.size());
}

// The bytes of a line without the CR of a CR LF.
std::string_view withoutCarriageReturn(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

// A number as a header's first field cannot be: digits, perhaps signed, perhaps with
// a decimal point.
bool isNumber(std::string_view text) {
  text = withoutOuterBlanks(text);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  bool digit = false;
  bool point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool isColumnNames(const TableRow& row) {
  if (row.fields.size() != std::size(kColumnNames)) return false;
  for (std::size_t k = 0; k < row.fields.size(); ++k) {
    const std::string_view text = withoutOuterBlanks(row.fields[k].text);
    const std::string_view name = kColumnNames[k];
    if (!std::equal(text.begin(), text.end(), name.begin(), name.end(), [](char a, char b) {
          return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
        })) {
      return false;
    }
  }
  return true;
}

// The fields of the row that starts at `at`, up to its line end (past line ends that
// fields in quotes hold); `at` moves past that line end, and `line` counts the lines.
// Texts that lose their doubled quotes are kept in `storage`.
void readRow(std::string_view table, std::size_t& at, char separator, int& line, TableRow& row,
             std::deque<std::string>& storage) {
  row.line = line;
  row.fields.clear();
  std::size_t end = lineEndFrom(table, at);  // the line end that ends the row, so far
  for (;;) {
    TableField field;
    if (at < table.size() && table[at] == '"') {
      field.quoted = true;
      std::string* text = nullptr;  // where the text is gathered, once it has a doubled quote
      std::size_t from = at + 1;
      for (;;) {
        const std::size_t quote = table.find('"', from);
        if (quote == kNone) {  // no closing quote: the field ends with its first line
          const std::size_t lineEnd = lineEndFrom(table, at + 1);
          field.quotes = TableField::Quotes::kNoClosing;
          field.text = withoutCarriageReturn(table.substr(at + 1, lineEnd - at - 1));
          text = nullptr;
          end = lineEnd;
          at = lineEnd;
          break;
        }
        if (quote + 1 < table.size() && table[quote + 1] == '"') {  // "" for one quote
          if (text == nullptr) text = &storage.emplace_back();
          text->append(table, from, quote + 1 - from);
          from = quote + 2;
          continue;
        }
        // The closing quote: the text up to it, then the separator or the line end.
        if (quote > end) {  // the field holds line ends: the row ends at a later one
          const std::string_view quoted = table.substr(0, quote);
          for (std::size_t lf = end; lf != kNone; lf = quoted.find('\n', lf + 1)) ++line;
          end = lineEndFrom(table, quote + 1);
        }
        if (text != nullptr) {
          text->append(table, from, quote - from);
          field.text = *text;
        } else {
          field.text = table.substr(at + 1, quote - at - 1);
        }
        at = quote + 1;
        const std::size_t next = std::min(table.find(separator, at), end);
        const std::string_view after = withoutCarriageReturn(table.substr(at, next - at));
        if (!after.empty()) {  // bytes after the closing quote: kept, and the field broken
          field.quotes = TableField::Quotes::kBytesAfterClosing;
          std::string& whole = storage.emplace_back(field.text);
          whole += after;
          field.text = whole;
        }
        at = next;
        break;
      }
    } else {
      const std::size_t next = std::min(table.find(separator, at), end);
      field.text = table.substr(at, next - at);
      if (next == end) field.text = withoutCarriageReturn(field.text);
      at = next;
    }
    row.fields.push_back(field);
    if (at < end && table[at] == separator) {
      ++at;
      continue;
    }
    // The row's line end.
    row.lastLine = line;
    at = end < table.size() ? end + 1 : end;
    ++line;
    return;
  }
}

bool isEmpty(const TableRow& row) {
  return std::all_of(row.fields.begin(), row.fields.end(),
                     [](const TableField& f) { return f.text.empty() && !f.broken(); });
}

}  // namespace

Separator separatorOf(std::string_view table, std::optional<Separator> given) {
  if (given) return *given;
  table = withoutByteOrderMark(table);
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = lineEndFrom(table, at);
    const std::string_view line = withoutCarriageReturn(table.substr(at, end - at));
    at = end + 1;
    if (line.starts_with('#') || line.empty()) continue;
    std::array<int, 3> counts{};  // tabs, commas, semicolons outside quotes
    bool inside = false;
    for (const char c : line) {
      if (c == '"') inside = !inside;
      if (inside) continue;
      if (c == '\t') ++counts[0];
      if (c == ',') ++counts[1];
      if (c == ';') ++counts[2];
    }
    if (counts[0] > 0) return Separator::kTab;
    if (counts[2] > counts[1]) return Separator::kSemicolon;
    if (counts[1] > 0) return Separator::kComma;
    return Separator::kTab;
  }
  return Separator::kTab;
}

void appendTableField(std::string& row, std::string_view text, Separator separator, bool quote) {
  const char special[] = {'"', separatorChar(separator), '\r', '\n', '\0'};
  if (!quote && text.find_first_of(special) == kNone) {
    row += text;
    return;
  }
  row += '"';
  for (const char c : text) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

TableShape forEachTableRow(std::string_view table, std::optional<Separator> given,
                           const std::function<void(const TableRow&)>& take) {
  TableShape shape;
  shape.separator = separatorOf(table, given);
  table = withoutByteOrderMark(table);
  const char separator = separatorChar(shape.separator);
  TableRow row;
  std::deque<std::string> storage;
  bool first = true;  // the first row is looked at for a header
  int line = 1;
  for (std::size_t at = 0; at < table.size();) {
    if (table[at] == '#') {  // a comment, to its line end
      at = lineEndFrom(table, at);
      at += at < table.size() ? 1 : 0;
      ++line;
      continue;
    }
    storage.clear();
    readRow(table, at, separator, line, row, storage);
    if (isEmpty(row)) continue;
    const bool header = first && !row.fields[0].text.empty() && !isNumber(row.fields[0].text);
    first = false;
    if (header || isColumnNames(row)) {
      if (shape.headerLine == 0) shape.headerLine = row.line;
      continue;
    }
    take(row);
  }
  return shape;
}

}  // namespace vrxu

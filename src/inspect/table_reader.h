// The tables that `vrxu --import` reads, taken apart into rows and fields, as
// spreadsheets and `vrxu --list` write them: fields separated by tabs, commas or
// semicolons, one row a line (LF or CR LF), a field in double quotes holding what it
// likes (the separator, a line end, a doubled "" for one quote; the quotes are not part
// of the text). A UTF-8 byte-order mark at the start is dropped; lines that start with
// # and lines that hold only separators or nothing are no rows, nor is a header: the
// first row, when its first field is neither empty nor a number, and a row of the
// column names wherever it stands. It knows nothing else of what the fields mean. A
// pure function of the bytes, so that it can be tested and fuzzed without a disk.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrxu {

enum class Separator { kTab, kComma, kSemicolon };

char separatorChar(Separator separator);
// "tabs", "commas", "semicolons"
const char* separatorNames(Separator separator);
// "tab", "comma", "semicolon", as --separator names them.
const char* separatorName(Separator separator);
// tab, comma or semicolon, as --separator names them.
std::optional<Separator> separatorNamed(std::string_view name);

struct TableField {
  std::string_view text;  // without its quotes, a doubled quote as one
  bool quoted = false;
  // Its quotes break the rules: bytes between the closing quote and the separator
  // (kept in the text), or no closing quote before the table ends (the field then ends
  // with its line). A quote inside a field that does not start with one is part of
  // its text.
  enum class Quotes { kSound, kBytesAfterClosing, kNoClosing };
  Quotes quotes = Quotes::kSound;
  bool broken() const { return quotes != Quotes::kSound; }
};

struct TableRow {
  int line = 0;                    // where the row starts in the table, from 1
  int lastLine = 0;                // where it ends: later where a field in quotes holds a line end
  std::vector<TableField> fields;  // however many there are
};

// What the reader found of the table as a whole.
struct TableShape {
  Separator separator = Separator::kTab;
  int headerLine = 0;  // the header's line; 0: none
};

// The separator of a table: the one given, else found from its first line that is no
// comment: a tab where it holds one outside quotes, else the commoner of semicolons and
// commas there (commas where they are as common), else a tab.
Separator separatorOf(std::string_view table, std::optional<Separator> given);

// Each row in turn, to `take`: the row and its texts are valid only during the call
// (one row's room serves them all). Returns the table's shape.
TableShape forEachTableRow(std::string_view table, std::optional<Separator> given,
                           const std::function<void(const TableRow&)>& take);

// A field onto a row being written, by the same rules: in double quotes, each quote
// doubled, where `quote` asks or the text holds a quote, the separator or a line end.
void appendTableField(std::string& row, std::string_view text, Separator separator, bool quote);

// The six column names, in the table's order, as --list writes them.
inline constexpr const char* kColumnNames[] = {"NUMBER", "LINE 1", "LINE 2",
                                               "LINE 3", "CLUE",   "RESPONSE"};

}  // namespace vrxu

// The record line, the form of every data file: fields separated by commas and ended
// by CR LF, texts between double quotes, numbers as their number text. This header
// holds what the reader and the writer of such lines share.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vrxu {

// How the texts of a record are written: as they are, or with a to z in upper case.
enum class TextCase { kAsGiven, kUpper };

// A byte 26 (Ctrl-Z) ends the data of a file being read.
inline constexpr char kEndOfData = 26;

// The lines of some bytes, as text editors count them: a line ends with CR LF, a lone
// CR or a lone LF. `of` gives the line, from 1, that the byte at an offset stands on.
class LineNumbers {
 public:
  explicit LineNumbers(std::string_view bytes);
  int of(std::size_t offset) const;
  // Where line `line` begins, and where the next one does (the end of the bytes for
  // the last).
  std::size_t startOf(int line) const { return starts_[static_cast<std::size_t>(line - 1)]; }
  std::size_t endOf(int line) const;
  int count() const { return static_cast<int>(starts_.size()); }

 private:
  std::vector<std::size_t> starts_;
  std::size_t size_;
};

// The line that the byte at `offset` of `bytes` stands on, as LineNumbers counts.
int lineOf(std::string_view bytes, std::size_t offset);

}  // namespace vrxu

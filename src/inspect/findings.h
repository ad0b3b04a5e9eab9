// Findings: what the batch options tell of a file or a table, one line each, as
// compilers write them: FILE:LINE: weight: what. The weight is error (what stops the
// editor or is refused), warning (what the next run changes or drops) or note (what
// stays, but a player should know). They are collected while a file is read and
// printed at the end in line order; the same finding on many lines is printed once,
// with the first line and how many more.
#pragma once

#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vrxu {

class Findings {
 public:
  explicit Findings(std::string file) : file_(std::move(file)) {}
  void error(int line, std::string_view what) { add(line, Weight::kError, what); }
  void warning(int line, std::string_view what) { add(line, Weight::kWarning, what); }
  void note(int line, std::string_view what) { add(line, Weight::kNote, what); }
  // A line that tells what happens to a line of the input, without a weight
  // (FILE:LINE: what): printed in line order among the findings, never counted.
  void tell(int line, std::string_view what) {
    add(line, Weight::kTold, what);
    ++told_;
  }
  // Room for `lines` more short lines at once (a dry run tells of every row), so that
  // what is found is not moved as it comes.
  void reserve(std::size_t lines) {
    found_.reserve(found_.size() + lines);
    texts_.reserve(texts_.size() + lines * 24);
  }
  // The findings (errors, warnings and notes).
  int count() const { return static_cast<int>(found_.size()) - told_; }
  int errors() const;
  int warnings() const;
  int notes() const;

  // Every finding, in line order (in the order found on one line).
  void printTo(std::ostream& out) const;

 private:
  enum class Weight { kError, kWarning, kNote, kTold };
  struct Found {
    int line;
    Weight weight;
    std::uint32_t at;  // where its text lies in texts_
    std::uint32_t size;
  };
  void add(int line, Weight weight, std::string_view what) {
    // (Past 4 GiB of texts the offsets cannot say where: taken as out of memory.)
    if (texts_.size() + what.size() > UINT32_MAX) throw std::bad_alloc();
    found_.push_back({line, weight, static_cast<std::uint32_t>(texts_.size()),
                      static_cast<std::uint32_t>(what.size())});
    texts_ += what;
  }
  std::string_view textOf(const Found& found) const {
    return std::string_view(texts_).substr(found.at, found.size);
  }
  int counted(Weight weight) const;

  std::string file_;
  std::vector<Found> found_;
  std::string texts_;  // the texts of all, one after another (a dry run tells thousands)
  int told_ = 0;       // the lines among them that tell, without a weight
};

// A count and what it counts, as findings word it: "1 field", "3 fields".
std::string plural(std::size_t count, const char* one, const char* many);

// The count line after the findings of some files: "2 errors, 3 warnings, 1 note";
// nothing where there are none.
void printTally(std::ostream& out, const std::vector<const Findings*>& files);

}  // namespace vrxu

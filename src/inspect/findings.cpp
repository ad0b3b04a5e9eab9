/*
 * Sorts the collected findings by line, folds frequent repeats into one line and prints them, then
 * sums the weights of several files into a count line. Texts are looked up as views into one
 * shared string, so nothing may be added while a print is under way.
 */
#include "inspect/findings.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

namespace vrxu {

namespace {

// The same finding on more lines than this is printed once.
constexpr std::size_t kRepeatsShown = 3;

// The names follow the order of Weight. kTold has none, so it must not be passed here.
const char* nameOf(int weight) {
  static const char* const kNames[] = {"error", "warning", "note"};
  return kNames[weight];
}

}  // namespace

int Findings::counted(Weight weight) const {
  return static_cast<int>(std::count_if(found_.begin(), found_.end(),
                                        [weight](const Found& f) { return f.weight == weight; }));
}

int Findings::errors() const { return counted(Weight::kError); }
int Findings::warnings() const { return counted(Weight::kWarning); }
int Findings::notes() const { return counted(Weight::kNote); }

void Findings::printTo(std::ostream& out) const {
  std::vector<const Found*> sorted;
  sorted.reserve(found_.size());
  for (const Found& found : found_) sorted.push_back(&found);
  // Sorts pointers, leaving the findings untouched; the stable sort keeps those of one line in the
  // order found.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Found* a, const Found* b) { return a->line < b->line; });
  // How often each finding stands, and where it was printed.
  std::map<std::pair<Weight, std::string_view>, std::size_t> times;
  // Counts first, because the first line printed must already say how many follow. The weight is
  // part of the key, so a warning and a note of the same text stay apart.
  for (const Found* found : sorted) {
    if (found->weight != Weight::kTold) ++times[{found->weight, textOf(*found)}];
  }
  std::map<std::pair<Weight, std::string_view>, bool> printed;
  // Gathered and written a piece at a time: a dry run tells of thousands of lines.
  std::string lines;
  for (const Found* found : sorted) {
    std::string_view weight;
    std::size_t repeats = 0;
    if (found->weight != Weight::kTold) {
      const std::pair<Weight, std::string_view> key{found->weight, textOf(*found)};
      repeats = times[key];
      // Five equal findings print once, with "(the same on 4 more lines)"; three equal ones print
      // in full. Told lines keep repeats at 0 and are never folded.
      if (repeats > kRepeatsShown && printed[key]) continue;
      if (repeats > kRepeatsShown) printed[key] = true;
      weight = nameOf(static_cast<int>(found->weight));
    }
    lines += file_;
    lines += ':';
    lines += std::to_string(found->line);
    lines += ": ";
    if (!weight.empty()) {
      lines += weight;
      lines += ": ";
    }
    lines += textOf(*found);
    if (repeats > kRepeatsShown) {
      lines += " (the same on " + std::to_string(repeats - 1) + " more lines)";
    }
    lines += '\n';
    if (lines.size() >= 64 * 1024) {
      out << lines;
      lines.clear();
    }
  }
  out << lines;
}

// Zero takes the plural.
std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Folded repeats count one by one here, so the totals can exceed the lines printed.
void printTally(std::ostream& out, const std::vector<const Findings*>& files) {
  int errors = 0;
  int warnings = 0;
  int notes = 0;
  for (const Findings* findings : files) {
    errors += findings->errors();
    warnings += findings->warnings();
    notes += findings->notes();
  }
  std::string line;
  const auto part = [&line](int count, const char* one, const char* many) {
    // A weight without findings is left out: 0 errors, 1 warning and 2 notes give "1 warning, 2
    // notes".
    if (count == 0) return;
    if (!line.empty()) line += ", ";
    line += plural(static_cast<std::size_t>(count), one, many);
  };
  part(errors, "error", "errors");
  part(warnings, "warning", "warnings");
  part(notes, "note", "notes");
  if (!line.empty()) out << line << '\n';
}

}  // namespace vrxu

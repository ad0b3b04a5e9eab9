// Findings: what the batch options tell of a file or a table, one line each, as
// compilers write them: FILE:LINE: weight: what. The weight is error (what stops the
// editor, is lost or is refused), warning (what the next run changes) or note.
#pragma once

#include <ostream>
#include <string>
#include <utility>

namespace vrxu {

class Findings {
 public:
  Findings(std::ostream& out, std::string file) : out_(out), file_(std::move(file)) {}
  void error(int line, const std::string& what) { add(line, "error", what); }
  void warning(int line, const std::string& what) { add(line, "warning", what); }
  void note(int line, const std::string& what) { add(line, "note", what); }
  int count() const { return count_; }

 private:
  void add(int line, const char* weight, const std::string& what) {
    out_ << file_ << ':' << line << ": " << weight << ": " << what << '\n';
    ++count_;
  }

  std::ostream& out_;
  std::string file_;
  int count_ = 0;
};

}  // namespace vrxu

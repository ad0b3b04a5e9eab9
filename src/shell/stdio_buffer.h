// Output of the batch options onto a stdio stream. The standard C++ streams are never
// set up (nothing includes <iostream>): their set-up at start, which every run would
// pay, is most of the editor's memory before it reads a file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <streambuf>

namespace vrxu {

class StdioBuffer : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

  // Flushes the stream; the errno of the first write or flush that failed, or 0.
  int finish() {
    sync();
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (std::fputc(traits_type::to_char_type(c), file_) == EOF) return failed(traits_type::eof());
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t wrote = std::fwrite(s, 1, static_cast<std::size_t>(n), file_);
    if (wrote < static_cast<std::size_t>(n)) failed(0);
    return static_cast<std::streamsize>(wrote);
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : failed(-1); }

 private:
  template <typename T>
  T failed(T result) {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    return result;
  }

  std::FILE* file_;
  int error_ = 0;  // the errno of the first write that failed
};

}  // namespace vrxu

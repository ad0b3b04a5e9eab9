// ByteSink: where written bytes go. A file being replaced safely (SafeWriter) is one;
// a string in memory (StringSink), for what a forecast or a test writes, is the other.
// The record form is written through it, whatever receives the bytes.
#pragma once

#include <string>
#include <string_view>

namespace vrxu {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All of the bytes, or a FatalError.
  virtual void write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
 public:
  void write(std::string_view more) override { bytes.append(more); }
  std::string bytes;
};

}  // namespace vrxu

// Buffers of bytes for the largest things the editor holds: a file read whole, and the
// record lines an import builds for every slot. Their bytes are left uninitialised. A
// buffer of a huge page or more gets memory of its own, where the system may back it
// with huge pages (one page fault for 2 MiB rather than 512); a smaller one comes from
// the heap.
#pragma once

#include <cstddef>
#include <string_view>

namespace vrxu {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  // `size` bytes; a buffer without bytes (data() null) when there is no memory for
  // them.
  static LargeBuffer tryAllocate(std::size_t size);
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  ~LargeBuffer();

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void release() noexcept;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // memory of its own, not the heap's
};

// Bytes appended one after another, in a LargeBuffer that grows as they come.
class GrowingBytes {
 public:
  void reserve(std::size_t size);  // throws std::bad_alloc, as the growing below
  // Room for `count` more bytes at the end (uninitialised), which the size now takes in.
  char* extend(std::size_t count);
  void shrink(std::size_t size);  // to `size`, at most the size: what is after goes
  std::size_t size() const { return size_; }
  std::string_view view() const { return {buffer_.data(), size_}; }

 private:
  LargeBuffer buffer_;
  std::size_t size_ = 0;
};

}  // namespace vrxu

/*
 * Hands out uninitialised memory, a mapped block where the platform gives one and heap memory
 * otherwise, and remembers which it was so that release returns it the same way. GrowingBytes
 * appends on top of that: extend asks reserve for room, and reserve moves the bytes into a larger
 * block.
 */
#include "base/large_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/platform.h"

namespace vrxu {

LargeBuffer LargeBuffer::tryAllocate(std::size_t size) {
  LargeBuffer buffer;
  if (void* const block = platform::mapLargeBlock(size)) {
    buffer.data_ = static_cast<char*>(block);
    buffer.mapped_ = true;
  } else {
    buffer.data_ = new (std::nothrow) char[size];
  }
  // After a failure the size stays 0, in step with the null data.
  if (buffer.data_ != nullptr) buffer.size_ = size;
  return buffer;
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  // Without this test a move onto itself would release the block it is meant to keep.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

LargeBuffer::~LargeBuffer() { release(); }

void LargeBuffer::release() noexcept {
  if (mapped_) {
    platform::unmapLargeBlock(data_, size_);
  } else {
    // An empty buffer comes here too, and delete[] of null does nothing.
    delete[] data_;
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

void GrowingBytes::reserve(std::size_t size) {
  if (size <= buffer_.size()) return;
  LargeBuffer larger = LargeBuffer::tryAllocate(size);
  if (larger.data() == nullptr) throw std::bad_alloc();
  if (size_ > 0) std::memcpy(larger.data(), buffer_.data(), size_);
  // The old block is freed here, so pointers that extend returned earlier are no longer valid.
  buffer_ = std::move(larger);
}

char* GrowingBytes::extend(std::size_t count) {
  if (count > buffer_.size() - size_) {
    // At least doubling keeps the copying in proportion to the bytes appended. A full buffer of
    // 256 grows to 512 for one more byte, but to 1256 for 1000 more.
    reserve(std::max({size_ + count, 2 * buffer_.size(), std::size_t{256}}));
  }
  char* const room = buffer_.data() + size_;
  size_ += count;
  return room;
}

void GrowingBytes::shrink(std::size_t size) { size_ = std::min(size, size_); }

}  // namespace vrxu

// Every byte value at every place of texts of 1 to 33 bytes (two blocks of sixteen and
// a tail), the other bytes each of `arounds`: what a scan that takes bytes sixteen at
// a time must be tested on, as a byte can go wrong in one place of a block only.
// `check(text, value)` asserts what must hold of `text`; the first failure ends the
// walk and says which text it was.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace vrxu::testing {

template <typename Check>
void forEveryByteAtEveryPlace(std::initializer_list<char> arounds, Check check) {
  for (std::size_t length = 1; length <= 33; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        for (const char around : arounds) {
          std::string text(length, around);
          text[at] = static_cast<char>(value);
          check(text, value);
          if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "byte " << value << " at " << at << " of " << length << " among "
                          << static_cast<int>(static_cast<unsigned char>(around));
            return;
          }
        }
      }
    }
  }
}

}  // namespace vrxu::testing

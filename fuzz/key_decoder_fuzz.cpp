// Key decoding over any input: the units a terminal layer gives (characters, bytes of
// UTF-8, keys recognised whole) chosen by the bytes of the input. Every call takes at
// least one unit, so decoding ends; every key text is one of the forms the program
// knows: an ordinary byte, an extended key, a glyph character, a character without a
// glyph, or a paste.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace {

class Units final : public vrxu::InputReader {
 public:
  Units(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const int b = data[i];
      if (b == 0xFF && i + 1 < size) {  // a key recognised whole
        units_.push_back(vrxu::Input{vrxu::Input::Kind::kKeyCode, data[++i], 0});
      } else if (b == 0xFE && i + 2 < size) {  // a character of another character set
        units_.push_back(vrxu::Input::character(data[i + 1] << 8 | data[i + 2]));
        i += 2;
      } else if (b < 0x80) {
        units_.push_back(vrxu::Input::character(b));
      } else {
        units_.push_back(vrxu::Input::byte(b));
      }
    }
  }
  vrxu::Input read(int) override {
    ++reads_;
    if (units_.empty()) return {};
    const vrxu::Input in = units_.front();
    units_.pop_front();
    return in;
  }
  void unread(const vrxu::Input& input) override { units_.push_front(input); }
  bool empty() const { return units_.empty(); }
  std::size_t left() const { return units_.size(); }

 private:
  std::deque<vrxu::Input> units_;
  std::size_t reads_ = 0;
};

bool wellFormed(const std::string& key) {
  if (key.empty()) return true;  // no key
  if (key.size() == 1) return key[0] != '\0';
  if (key[0] != '\0') return false;
  if (vrxu::keys::pastedCharacters(key)) return true;
  if (vrxu::keys::glyphCharacterByte(key)) return true;
  if (key == vrxu::keys::characterWithoutGlyph()) return true;
  return key.size() == 2;  // an extended key: the byte 0 and its scan code
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  vrxu::KeyCodeTable table;
  table.linuxFunctionKeys = (data[0] & 1) != 0;
  table.escapeDelayMs = 0;
  Units units(data + 1, size - 1);
  while (!units.empty()) {
    const std::size_t before = units.left();
    const vrxu::Input first = units.read(0);
    const std::string key = vrxu::decodeKey(first, units, table);
    if (!wellFormed(key)) std::abort();
    if (units.left() >= before) std::abort();  // nothing taken: it would never end
  }
  return 0;
}

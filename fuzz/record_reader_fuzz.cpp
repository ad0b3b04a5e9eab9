// Reads a random byte stream through a random sequence of readText, readNumber and
// atEnd. The first bytes of the input choose the sequence; the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/fatal_error.h"
#include "records/record_file.h"

namespace {

// A folder of the fuzzer's own, removed when it exits.
struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/vrxu-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& folder() {
  static const Folder instance;
  return instance.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t opsLength = std::min<std::size_t>(data[0] % 32 + 1, size - 1);
  const std::uint8_t* ops = data + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1 + opsLength),
                          size - 1 - opsLength);
  const std::string name = folder() + "/FUZZ.DAT";
  FILE* raw = std::fopen(name.c_str(), "wb");
  if (raw == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), raw);
  std::fclose(raw);
  vrxu::SystemFileSystem disk;
  vrxu::RecordFile file(disk);
  file.openForReading(name);
  try {
    for (std::size_t i = 0; i < 64; ++i) {
      switch (ops[i % opsLength] % 3) {
        case 0: {
          const std::string text = file.readText();
          if (text.size() > bytes.size()) std::abort();
          break;
        }
        case 1:
          (void)file.readNumber();
          break;
        default:
          (void)file.atEnd();
      }
    }
  } catch (const vrxu::FatalError& e) {
    if (e.message() != "Input past end of file" && e.message() != "Overflow") std::abort();
  }
  file.closeFile();
  return 0;
}

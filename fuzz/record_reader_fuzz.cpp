// Reads a random byte stream through a random sequence of readText, readNumber, atEnd,
// startRecord and recordLine. The first bytes of the input choose the sequence; the
// rest is the file. Whenever recordLine gives a line, writing the values read since
// startRecord must give exactly its bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "records/record_file.h"
#include "test_support/writes_aside.h"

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

struct Value {
  std::string text;
  float number = 0;
  bool isNumber = false;
};

// The line writeRecord writes for `values`: each value written alone, as a record of
// its own whose CR LF is then dropped, and these joined by commas.
std::string writtenLine(const std::vector<Value>& values, vrxu::RecordFile::TextCase textCase) {
  std::string line;
  for (const Value& value : values) {
    std::string written;
    vrxu::testing::WritesAside aside(&written);
    vrxu::RecordFile out(aside);
    out.openForWriting(folder() + "/OUT.DAT");
    if (value.isNumber) {
      out.writeRecord({value.number}, textCase);
    } else {
      out.writeRecord({value.text}, textCase);
    }
    out.closeFile();
    if (!line.empty()) line += ',';
    line.append(written, 0, written.size() - 2);
  }
  return line + "\r\n";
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
  std::vector<Value> values;  // read since startRecord
  try {
    for (std::size_t i = 0; i < 64; ++i) {
      const std::uint8_t op = ops[i % opsLength];
      switch (op % 5) {
        case 0: {
          const std::string text = file.readText();
          if (text.size() > bytes.size()) std::abort();
          values.push_back({text, 0, false});
          break;
        }
        case 1:
          values.push_back({"", file.readNumber(), true});
          break;
        case 2:
          (void)file.atEnd();
          break;
        case 3:
          file.startRecord();
          values.clear();
          break;
        default: {
          const auto textCase =
              op & 8 ? vrxu::RecordFile::TextCase::kUpper : vrxu::RecordFile::TextCase::kAsGiven;
          const std::string_view line = file.recordLine(textCase);
          if (!line.empty() && line != writtenLine(values, textCase)) std::abort();
        }
      }
    }
  } catch (const vrxu::FatalError& e) {
    if (e.message() != "Input past end of file" && e.message() != "Overflow") std::abort();
  }
  file.closeFile();
  return 0;
}
